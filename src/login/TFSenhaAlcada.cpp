/*
 * Shows a modal dialog where an administrator types a user name and password to release an action.
 * The check itself is done by LiberacaoAdministrador, whose answer this file turns into a message,
 * cleared boxes and a focused box. Pede is the entry point: it refuses while another dialog is
 * alive, runs the dialog modally and reads Liberado and UsuarioLiberacao before the dialog is
 * destroyed. A wrong administrator password can also count toward the login's failed attempts
 * through the ContaFalha hook, which may close the dialog at once. Esc is handled both in
 * keyPressEvent and in eventFilter.
 */
#include "login/TFSenhaAlcada.h"

#include "framework/Mensagens.h"
#include "framework/widgets/EdicaoMaiuscula.h"
#include "login/LiberacaoAdministrador.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Set by the constructor and cleared by the destructor only while it still points to that dialog;
// Pede relies on it to refuse a second dialog.
TFSenhaAlcada *FSenhaAlcada = nullptr;

TFSenhaAlcada::TFSenhaAlcada(db::Connection *CnQuorian, QWidget *JanelaPrincipal, QWidget *parent)
    : DialogoCampos(parent), FLiberacao(std::make_unique<LiberacaoAdministrador>(CnQuorian))
{
    FSenhaAlcada = this;
    setObjectName(QStringLiteral("FSenhaAlcada"));
    setWindowTitle(QStringLiteral("Senha para configurar locais"));
    // Title and close button only: there is no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    FEdUsuario = new QLineEdit(this);
    FEdUsuario->setObjectName(QStringLiteral("EdUsuario"));
    FEdUsuario->setMaxLength(10);
    EdicaoMaiuscula(FEdUsuario);
    FEdSenha = new QLineEdit(this);
    FEdSenha->setObjectName(QStringLiteral("EdSenha"));
    FEdSenha->setMaxLength(8);
    FEdSenha->setEchoMode(QLineEdit::Password);
    FEdSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    EdicaoMaiuscula(FEdSenha);
    // The user box is at least wide enough for ten 'W' characters plus 12 px, matching its maximum
    // length of 10.
    FEdUsuario->setMinimumWidth(FEdUsuario->fontMetrics().horizontalAdvance(QString(10, QLatin1Char('W'))) +
                                12);

    FBtOk = new QPushButton(QStringLiteral("&Ok"), this);
    FBtOk->setObjectName(QStringLiteral("BtOk"));
    FBtCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    FBtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    // Neither button is a default button, so Enter never presses "&Ok" by itself.
    for (QPushButton *b : {FBtOk, FBtCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(FBtOk, &QPushButton::clicked, this, &TFSenhaAlcada::BtOkClick);
    connect(FBtCancelar, &QPushButton::clicked, this, &TFSenhaAlcada::BtCancelarClick);

    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Usuário:"), this), 0, 0);
    grade->addWidget(FEdUsuario, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Senha:"), this), 1, 0);
    grade->addWidget(FEdSenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(FBtOk);
    botoes->addWidget(FBtCancelar);
    grade->addLayout(botoes, 2, 0, 1, 2);
    setTabOrder(FEdUsuario, FEdSenha);
    setTabOrder(FEdSenha, FBtOk);
    setTabOrder(FBtOk, FBtCancelar);
    // The layout's size, but never smaller than 260 x 101, and fixed so the dialog cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(260, 101)));
    if (JanelaPrincipal)
        move(JanelaPrincipal->geometry().center() - rect().center());

    previaTeclas();

    // A failure to open ParaCad only warns; the dialog is still built and shown.
    if (!FLiberacao->AbreParaCad())
        msg::dialogo(
            QStringLiteral("Problemas ao abrir tabela ParaCad. Atualize a base de dados para solucionar "
                           "o problema."),
            msg::Tipo::Alerta);
}

TFSenhaAlcada::~TFSenhaAlcada()
{
    if (FSenhaAlcada == this)
        FSenhaAlcada = nullptr;
}

std::function<bool(const QString &)> &TFSenhaAlcada::ContaFalha()
{
    // Function-local static shared by every dialog. It stays empty until the login sets it, and
    // while empty no failure is counted.
    static std::function<bool(const QString &)> conta;
    return conta;
}

bool TFSenhaAlcada::Pede(db::Connection *CnQuorian, QWidget *JanelaPrincipal, QWidget *parent,
                         QString *Aprovador)
{
    // While a dialog exists, a new request returns false without showing anything.
    if (FSenhaAlcada)
        return false;
    const std::unique_ptr<TFSenhaAlcada> dialogo(new TFSenhaAlcada(CnQuorian, JanelaPrincipal, parent));
    dialogo->exec();
    // `Aprovador` is written only on a release and only when the pointer is given; otherwise it
    // keeps its value.
    if (dialogo->Liberado() && Aprovador)
        *Aprovador = dialogo->UsuarioLiberacao();
    return dialogo->Liberado();
}

void TFSenhaAlcada::foca(QLineEdit *caixa)
{
    // Focus goes only to a visible, enabled box, so a hidden or disabled box never receives it.
    if (caixa->isVisible() && caixa->isEnabled())
        caixa->setFocus();
}

bool TFSenhaAlcada::FValidaLiberacao()
{
    using R = LiberacaoAdministrador::Resposta;
    const R resposta = FLiberacao->Verifica(FEdUsuario->text(), FEdSenha->text());
    if (resposta == R::Liberado)
        return true;
    // A wrong password of the administrator is a failed attempt of the run (a name typed wrong compares
    // no password); the last one ends the program without its own message.
    if (resposta == R::SenhaInvalida && ContaFalha() && ContaFalha()(FEdUsuario->text())) {
        reject();
        return false;
    }
    msg::dialogo(LiberacaoAdministrador::Mensagem(resposta), msg::Tipo::Informacao);
    // Each refusal clears the box that caused it. An unknown user clears the name, a wrong
    // password clears the password, and a non-administrator clears both; focus is then placed
    // where typing resumes.
    switch (resposta) {
    case R::UsuarioNaoCadastrado:
        FEdUsuario->clear();
        foca(FEdUsuario);
        break;
    case R::SenhaInvalida:
        FEdSenha->clear();
        foca(FEdSenha);
        break;
    case R::NaoAdministrador:
        FEdSenha->clear();
        FEdUsuario->clear();
        foca(FEdUsuario);
        break;
    case R::Liberado:
        break;
    }
    return false;
}

void TFSenhaAlcada::PConfirmaLiberacao()
{
    // The result is stored before accept() so that Pede can read it after exec returns.
    FLiberado = true;
    FUsuarioLiberacao = FEdUsuario->text();
    accept();
}

void TFSenhaAlcada::BtOkClick()
{
    if (FValidaLiberacao())
        PConfirmaLiberacao();
}

void TFSenhaAlcada::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key here means QDialog's own Esc handling, which would reject at once,
        // never runs.
        event->accept();
        teclaEsc();
        return;
    }
    DialogoCampos::keyPressEvent(event);
}

// Esc empties the boxes first, then closes without a release.
void TFSenhaAlcada::teclaEsc()
{
    // Example: with both boxes empty, the dialog is rejected; with either box filled, both are
    // cleared and the dialog stays open.
    if (FEdUsuario->text().isEmpty() && FEdSenha->text().isEmpty()) {
        reject();
    } else {
        FEdUsuario->clear();
        FEdSenha->clear();
    }
}

bool TFSenhaAlcada::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return DialogoCampos::eventFilter(watched, event);
    const int tecla = static_cast<QKeyEvent *>(event)->key();
    // Esc that reaches a box through this filter gets the same two-step behaviour as Esc that
    // reaches the dialog directly.
    if (tecla == Qt::Key_Escape) {
        teclaEsc();
        return true;
    }
    return navega(tecla) || DialogoCampos::eventFilter(watched, event);
}
