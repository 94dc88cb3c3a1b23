/*
 * Builds and runs the password-change dialog opened from the login window. The global FNovaSenha
 * marks the live dialog, so Executa refuses a second one. Each box is checked through
 * AlteracaoSenha when the user leaves it with Enter. Confirmar saves through AlteracaoSenha::Grava
 * and, on success, copies the new password into the login window's box. Each warning empties both
 * boxes through FormActivate.
 */
#include "login/TFNovaSenha.h"

#include "framework/Mensagens.h"
#include "framework/widgets/EdicaoMaiuscula.h"
#include "login/AlteracaoSenha.h"
#include "login/ContextoLogin.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <memory>

TFNovaSenha *FNovaSenha = nullptr;

TFNovaSenha::TFNovaSenha(db::Connection *CnQuorian, QWidget *Login, QLineEdit *UsuarioLogin,
                         QLineEdit *SenhaLogin)
    : DialogoCampos(Login), FCnQuorian(CnQuorian), FUsuarioLogin(UsuarioLogin), FSenhaLogin(SenhaLogin)
{
    // Set before any widget is built. The destructor clears it only while it still points to this
    // dialog.
    FNovaSenha = this;
    setObjectName(QStringLiteral("FNovaSenha"));
    setWindowTitle(QStringLiteral("Altera Senha"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto caixa = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        // Eight characters, the same count the minimum width below is sized for.
        e->setMaxLength(8);
        e->setEchoMode(QLineEdit::Password);
        // Masks the text with "*" (character code 42).
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        EdicaoMaiuscula(e);
        return e;
    };
    FSenhaNova = caixa("SenhaNova");
    FConfirmaSenha = caixa("ConfirmaSenha");
    // Wide enough for eight of the widest characters.
    const int largura = FSenhaNova->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")) + 12;
    FSenhaNova->setMinimumWidth(largura);
    FConfirmaSenha->setMinimumWidth(largura);

    auto botao = [this](const char *nome, QStyle::StandardPixmap figura) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(style()->standardIcon(figura));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(QStringLiteral("Confirmar"));
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    FBtOk = botao("BtOk", QStyle::SP_DialogApplyButton);
    // BitBtn1 is the cancel button and rejects the dialog.
    FBitBtn1 = botao("BitBtn1", QStyle::SP_DialogCancelButton);
    connect(FBtOk, &QToolButton::clicked, this, &TFNovaSenha::BtOkClick);
    connect(FBitBtn1, &QToolButton::clicked, this, &TFNovaSenha::BitBtn1Click);

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setSpacing(4);
    grade->addWidget(new QLabel(QStringLiteral("Digite a Nova Senha:"), this), 0, 0);
    grade->addWidget(FSenhaNova, 0, 1);
    grade->addWidget(FBtOk, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Confirme a Senha:"), this), 1, 0);
    grade->addWidget(FConfirmaSenha, 1, 1);
    grade->addWidget(FBitBtn1, 1, 2);
    setTabOrder(FSenhaNova, FConfirmaSenha);
    setTabOrder(FConfirmaSenha, FBtOk);
    setTabOrder(FBtOk, FBitBtn1);
    // The layout's natural size, never smaller than 165 by 74, is fixed so the dialog cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(165, 74)));

    previaTeclas();

    // 50 right of and 70 below the login window's corner, frames included (move places the frame).
    if (Login)
        move(Login->frameGeometry().topLeft() + QPoint(50, 70));
}

TFNovaSenha::~TFNovaSenha()
{
    if (FNovaSenha == this)
        FNovaSenha = nullptr;
}

bool TFNovaSenha::Executa(const ContextoLogin &Contexto, QWidget *Login, QLineEdit *UsuarioLogin,
                          QLineEdit *SenhaLogin)
{
    // While a dialog is live this call does nothing and returns false.
    if (FNovaSenha)
        return false;
    // Owned here so the dialog is freed as soon as exec returns, whatever the result; its
    // destructor then clears FNovaSenha.
    const std::unique_ptr<TFNovaSenha> dialogo(
        new TFNovaSenha(Contexto.conexao, Login, UsuarioLogin, SenhaLogin));
    dialogo->exec();
    return true;
}

void TFNovaSenha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system, such as after un-minimizing, leave the boxes as typed; only
    // shows made by the program reset them.
    if (!event->spontaneous())
        FormActivate();
}

void TFNovaSenha::FormActivate()
{
    FSenhaNova->clear();
    FConfirmaSenha->clear();
    FSenhaNova->setFocus();
}

void TFNovaSenha::alerta(const QString &texto)
{
    msg::dialogo(texto, msg::Tipo::Alerta);
    FormActivate();
}

void TFNovaSenha::foca(QLineEdit *caixa)
{
    caixa->setFocus();
}

bool TFNovaSenha::SenhaNovaExit()
{
    const AlteracaoSenha::Resultado r = AlteracaoSenha::ConfereNova(FSenhaNova->text());
    if (r.ok())
        return true;
    // The warning empties both boxes, so the user types the new password again.
    alerta(r.mensagem);
    foca(FSenhaNova);
    return false;
}

bool TFNovaSenha::ConfirmaSenhaExit()
{
    const AlteracaoSenha::Resultado r =
        AlteracaoSenha::ConfereConfirmacao(FSenhaNova->text(), FConfirmaSenha->text());
    if (r.ok())
        return true;
    alerta(r.mensagem);
    // Focus then goes to the confirmation box.
    if (r.falha == AlteracaoSenha::Falha::ConfirmacaoDiferente)
        FConfirmaSenha->clear();
    foca(FConfirmaSenha);
    return false;
}

void TFNovaSenha::BtOkClick()
{
    const AlteracaoSenha::Resultado r =
        AlteracaoSenha::Grava(FCnQuorian, FUsuarioLogin->text(), FSenhaNova->text(), FConfirmaSenha->text());
    if (!r.ok()) {
        const AlteracaoSenha::Falha f = r.falha;
        alerta(r.mensagem);
        if (f == AlteracaoSenha::Falha::ConfirmacaoDiferente)
            FConfirmaSenha->clear();
        // For other failures, focus stays on the new-password box where alerta put it.
        if (f == AlteracaoSenha::Falha::ConfirmacaoEmBranco ||
            f == AlteracaoSenha::Falha::ConfirmacaoDiferente)
            foca(FConfirmaSenha);
        return;
    }
    // The login window gets the new password so the user can log in with it at once, and focus
    // returns to its user box.
    FSenhaLogin->setText(FSenhaNova->text());
    FUsuarioLogin->setFocus();
    accept();
}

bool TFNovaSenha::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return DialogoCampos::eventFilter(watched, event);
    const int tecla = static_cast<QKeyEvent *>(event)->key();
    // Escape cancels from any watched box.
    if (tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    // When navega does not take the key, the base class filter handles it.
    if (!navega(tecla))
        return DialogoCampos::eventFilter(watched, event);
    // Leaving a box with Enter checks it.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // navega has already acted on the key, so a failed check pulls focus back through foca.
        if (watched == FSenhaNova)
            SenhaNovaExit();
        else if (watched == FConfirmaSenha)
            ConfirmaSenhaExit();
    }
    // The key is consumed whether or not the check passed.
    return true;
}
