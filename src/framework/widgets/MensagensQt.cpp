/*
 * Turns a msg::Mensagem into a QMessageBox, runs it modally and maps the clicked button back to a
 * Botao. criaCaixa only builds the box. apresenta owns it, executes it over the active window and
 * reads the answer back. instalaComoPadrao hands one static presenter to defineApresentadorPadrao.
 * TMessageUtil wraps msg::dialogo for warnings and yes/no confirmations, and can move the focus to
 * a control once the dialog has closed.
 */
#include "framework/widgets/MensagensQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace msg
{

namespace
{

// Icone::Nenhum, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon iconeQt(Icone icone)
{
    switch (icone) {
    case Icone::Alerta:
        return QMessageBox::Warning;
    case Icone::Erro:
        return QMessageBox::Critical;
    case Icone::Informacao:
        return QMessageBox::Information;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox *ApresentadorQt::criaCaixa(const Mensagem &m, QWidget *pai)
{
    auto *box = new QMessageBox(pai);
    box->setWindowTitle(m.titulo);
    box->setText(textoExibido(m.texto));
    // Plain text keeps Qt from reading markup in the message as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconeQt(m.icone));
    struct Def {
        Botao botao;
        const char *texto;
        QMessageBox::ButtonRole papel;
    };
    // The table order is the order in which buttons are added. Each button stores its Botao in the
    // "botao" property, so apresenta can map a click back without comparing captions.
    static const Def defs[] = {{Sim, "&Sim", QMessageBox::YesRole},
                               {Nao, "&Não", QMessageBox::NoRole},
                               {OK, "OK", QMessageBox::AcceptRole},
                               {Cancelar, "Cancelar", QMessageBox::RejectRole}};
    for (const Def &d : defs) {
        if (!m.botoes.testFlag(d.botao))
            continue;
        QPushButton *b = box->addButton(QString::fromUtf8(d.texto), d.papel);
        b->setProperty("botao", int(d.botao));
        // When padrao or escape names a button that is not in botoes, no default or escape button
        // is set, because these checks run only for buttons that were added.
        if (d.botao == m.padrao)
            box->setDefaultButton(b);
        if (d.botao == m.escape)
            box->setEscapeButton(b);
    }
    return box;
}

Botao ApresentadorQt::apresenta(const Mensagem &m)
{
    // The unique_ptr deletes the box once exec returns. With no active window the parent is null
    // and the box has no parent.
    std::unique_ptr<QMessageBox> box(criaCaixa(m, QApplication::activeWindow()));
    box->exec();
    QAbstractButton *b = box->clickedButton();
    // When no button was clicked, the message's escape answer is returned.
    if (!b)
        return m.escape;
    return Botao(b->property("botao").toInt());
}

void ApresentadorQt::instalaComoPadrao()
{
    // This is a function-local static, so the pointer handed to defineApresentadorPadrao stays
    // valid until the program ends.
    static ApresentadorQt padrao;
    defineApresentadorPadrao(&padrao);
}

} // namespace msg

namespace
{
void focaSePuder(QWidget *controle)
{
    // A null, hidden or disabled control is left alone.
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
    // Any answer other than msg::Sim counts as false.
    return msg::dialogo(Mensagem, msg::Tipo::Confirmacao, msg::Sim | msg::Nao) == msg::Sim;
}

bool TMessageUtil::ConfirmaFoco(const QString &Mensagem, QWidget *Controle)
{
    // The answer is read first, so the focus moves only after the dialog has closed.
    const bool r = Confirma(Mensagem);
    focaSePuder(Controle);
    return r;
}
