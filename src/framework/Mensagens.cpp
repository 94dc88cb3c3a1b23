/*
 * Routes every message box through one presenter. Each call builds a Mensagem with its caption,
 * icon, buttons, Enter answer and Esc answer. The message is then logged at a level that matches
 * its icon. Next it goes to the installed presenter, else the default one, else a silent one that
 * returns the default button. A shared ending flag, checked before and after the presenter runs,
 * skips or overrides the box with the neutral answer.
 */
#include "framework/Mensagens.h"

#include "framework/Log.h"

#include <QGuiApplication>
#include <QWindow>
#include <atomic>

namespace msg
{

namespace
{

Apresentador *g_apresentador = nullptr;
Apresentador *g_padrao = nullptr;
std::atomic<bool> g_encerrando{false};

// No user interface: every message is answered with its default button.
class SemCaixa : public Apresentador
{
public:
    Botao apresenta(const Mensagem &m) override { return m.padrao; }
};

Icone iconeDe(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Alerta:
        return Icone::Alerta;
    case Tipo::Erro:
        return Icone::Erro;
    case Tipo::Informacao:
        return Icone::Informacao;
    case Tipo::Confirmacao:
        return Icone::Pergunta;
    }
    return Icone::Nenhum;
}

Mensagem monta(const QString &texto, const QString &titulo, Icone icone, Botoes botoes)
{
    // An empty button set still gets OK, so every box has a button to answer with.
    if (botoes == Botoes())
        botoes = OK;
    Mensagem m;
    m.titulo = titulo;
    m.texto = texto;
    m.icone = icone;
    m.botoes = botoes;
    // Enter picks the first button present in the order OK, Sim, Nao, Cancelar. For example,
    // Sim|Nao|Cancelar defaults to Sim, while its escape answer is Cancelar.
    m.padrao = botoes.testFlag(OK) ? OK : botoes.testFlag(Sim) ? Sim : botoes.testFlag(Nao) ? Nao : Cancelar;
    m.escape = respostaNeutra(botoes);
    return m;
}

// Every message is logged before it is shown: errors and warnings always, the others at info level.
// The caption and the window in front say where it came from.
Botao apresenta(const Mensagem &m)
{
    QString janela;
    if (const QWindow *w = QGuiApplication::focusWindow())
        janela = w->title();
    // Line breaks become spaces so that each message takes one log line; "A\r\nB" is logged as "A
    // B".
    const QString texto = textoExibido(m.texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString linha = QStringLiteral("[%1] (janela \"%2\") %3").arg(m.titulo, janela, texto);
    if (m.icone == Icone::Erro)
        qCCritical(lcFramework).noquote() << linha;
    else if (m.icone == Icone::Alerta)
        qCWarning(lcFramework).noquote() << linha;
    else
        qCInfo(lcFramework).noquote() << linha;
    if (g_encerrando)
        return respostaNeutra(m.botoes);
    const Botao resposta = apresentador().apresenta(m);
    // The ending may have begun while the box was up.
    return g_encerrando ? respostaNeutra(m.botoes) : resposta;
}

} // namespace

Botao respostaNeutra(Botoes botoes)
{
    // Cancelar wins over Nao, and Nao wins over OK. With no flag set at all, the answer falls to
    // Sim.
    return botoes.testFlag(Cancelar) ? Cancelar : botoes.testFlag(Nao) ? Nao : botoes.testFlag(OK) ? OK : Sim;
}

QString tituloDe(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Alerta:
        return QStringLiteral("Alerta");
    case Tipo::Erro:
        return QStringLiteral("Erro");
    case Tipo::Informacao:
        return QStringLiteral("Informação");
    case Tipo::Confirmacao:
        return QStringLiteral("Confirmação");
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

void defineApresentador(Apresentador *a)
{
    g_apresentador = a;
}

void defineApresentadorPadrao(Apresentador *a)
{
    g_padrao = a;
}

void defineEncerramento(bool encerrando)
{
    g_encerrando = encerrando;
}

Apresentador &apresentador()
{
    static SemCaixa semCaixa;
    // The local SemCaixa is built on first use and lasts for the program's life, so the fallback
    // needs no setup.
    return g_apresentador ? *g_apresentador : g_padrao ? *g_padrao : semCaixa;
}

Botao dialogo(const QString &texto, Tipo tipo, Botoes botoes)
{
    return apresenta(monta(texto, tituloDe(tipo), iconeDe(tipo), botoes));
}

void mostra(const QString &texto)
{
    apresenta(monta(texto, QGuiApplication::applicationDisplayName(), Icone::Nenhum, OK));
}

Botao caixa(const QString &texto, const QString &titulo, Icone icone, Botoes botoes)
{
    return apresenta(monta(texto, titulo, icone, botoes));
}

} // namespace msg
