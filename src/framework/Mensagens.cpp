#include "framework/Mensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace msg {

namespace {

Apresentador *g_apresentador = nullptr;

QMessageBox::Icon iconeQt(Icone icone)
{
    switch (icone) {
    case Icone::Alerta: return QMessageBox::Warning;
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

Icone iconeDe(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Alerta: return Icone::Alerta;
    case Tipo::Erro: return Icone::Erro;
    case Tipo::Informacao: return Icone::Informacao;
    case Tipo::Confirmacao: return Icone::Pergunta;
    }
    return Icone::Nenhum;
}

Mensagem monta(const QString &texto, const QString &titulo, Icone icone, Botoes botoes)
{
    if (botoes == Botoes())
        botoes = OK;
    Mensagem m;
    m.titulo = titulo;
    m.texto = texto;
    m.icone = icone;
    m.botoes = botoes;
    m.padrao = botoes.testFlag(OK) ? OK : botoes.testFlag(Sim) ? Sim : botoes.testFlag(Nao) ? Nao : Cancelar;
    m.escape = botoes.testFlag(Cancelar) ? Cancelar : botoes.testFlag(Nao) ? Nao : botoes.testFlag(OK) ? OK : Sim;
    return m;
}

} // namespace

QString tituloDe(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Alerta: return QStringLiteral("Alerta");
    case Tipo::Erro: return QStringLiteral("Erro");
    case Tipo::Informacao: return QStringLiteral("Informação");
    case Tipo::Confirmacao: return QStringLiteral("Confirmação");
    }
    return QString();
}

QString textoExibido(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox *ApresentadorQt::criaCaixa(const Mensagem &m, QWidget *pai)
{
    auto *box = new QMessageBox(pai);
    box->setWindowTitle(m.titulo);
    box->setText(textoExibido(m.texto));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconeQt(m.icone));
    struct Def
    {
        Botao botao;
        const char *texto;
        QMessageBox::ButtonRole papel;
    };
    static const Def defs[] = {{Sim, "&Sim", QMessageBox::YesRole},
                               {Nao, "&Não", QMessageBox::NoRole},
                               {OK, "OK", QMessageBox::AcceptRole},
                               {Cancelar, "Cancelar", QMessageBox::RejectRole}};
    for (const Def &d : defs) {
        if (!m.botoes.testFlag(d.botao))
            continue;
        QPushButton *b = box->addButton(QString::fromUtf8(d.texto), d.papel);
        b->setProperty("botao", int(d.botao));
        if (d.botao == m.padrao)
            box->setDefaultButton(b);
        if (d.botao == m.escape)
            box->setEscapeButton(b);
    }
    return box;
}

Botao ApresentadorQt::apresenta(const Mensagem &m)
{
    std::unique_ptr<QMessageBox> box(criaCaixa(m, QApplication::activeWindow()));
    box->exec();
    QAbstractButton *b = box->clickedButton();
    if (!b)
        return m.escape;
    return Botao(b->property("botao").toInt());
}

void defineApresentador(Apresentador *a) { g_apresentador = a; }

Apresentador &apresentador()
{
    static ApresentadorQt padrao;
    return g_apresentador ? *g_apresentador : padrao;
}

Botao dialogo(const QString &texto, Tipo tipo, Botoes botoes)
{
    return apresentador().apresenta(monta(texto, tituloDe(tipo), iconeDe(tipo), botoes));
}

void mostra(const QString &texto)
{
    apresentador().apresenta(monta(texto, QGuiApplication::applicationDisplayName(), Icone::Nenhum, OK));
}

Botao caixa(const QString &texto, const QString &titulo, Icone icone, Botoes botoes)
{
    return apresentador().apresenta(monta(texto, titulo, icone, botoes));
}

} // namespace msg

namespace {
void focaSePuder(QWidget *controle)
{
    if (controle && controle->isVisible() && controle->isEnabled())
        controle->setFocus(Qt::OtherFocusReason);
}
} // namespace

bool TMessageUtil::Alerta(const QString &Mensagem, QWidget *Controle)
{
    msg::dialogo(Mensagem, msg::Tipo::Alerta, msg::OK);
    focaSePuder(Controle);
    return true;
}

bool TMessageUtil::Confirma(const QString &Mensagem)
{
    return msg::dialogo(Mensagem, msg::Tipo::Confirmacao, msg::Sim | msg::Nao) == msg::Sim;
}

bool TMessageUtil::ConfirmaFoco(const QString &Mensagem, QWidget *Controle)
{
    const bool r = Confirma(Mensagem);
    focaSePuder(Controle);
    return r;
}
