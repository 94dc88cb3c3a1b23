#pragma once

#include "login/DialogoCampos.h"

class QLabel;
class QLineEdit;
class QToolButton;
struct ContextoLogin;

namespace db
{
class Connection;
}

// "Altera Senha": the logged-out user changes his own password from the login window, after the
// login window checked his user name and current password. Two boxes take the new password twice;
// "Confirmar" stores it encoded, fills the login window's password box and closes.
class TFNovaSenha : public DialogoCampos
{
    Q_OBJECT
public:
    // Over the login window `Login`, whose boxes give the user and get the new password.
    TFNovaSenha(db::Connection *CnQuorian, QWidget *Login, QLineEdit *UsuarioLogin, QLineEdit *SenhaLogin);
    ~TFNovaSenha() override;

    // The login window's use: a new dialog over `Login`, shown modally and freed when it closes. False
    // when one is already open.
    static bool Executa(const ContextoLogin &Contexto, QWidget *Login, QLineEdit *UsuarioLogin,
                        QLineEdit *SenhaLogin);

    QLineEdit *SenhaNova() const { return FSenhaNova; }
    QLineEdit *ConfirmaSenha() const { return FConfirmaSenha; }
    QToolButton *BtOk() const { return FBtOk; }
    QToolButton *BitBtn1() const { return FBitBtn1; }

    // Activation: both boxes emptied, the new-password box focused. Runs when the dialog shows and
    // after each of its warnings.
    void FormActivate();
    // The checks of leaving a box with Enter; true when the box is acceptable.
    bool SenhaNovaExit();
    bool ConfirmaSenhaExit();
    void BtOkClick();
    void BitBtn1Click() { reject(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void alerta(const QString &texto);
    void foca(QLineEdit *caixa);

    db::Connection *FCnQuorian;
    QLineEdit *FUsuarioLogin, *FSenhaLogin;
    QLineEdit *FSenhaNova = nullptr, *FConfirmaSenha = nullptr;
    QToolButton *FBtOk = nullptr, *FBitBtn1 = nullptr;
};

// The dialog while it exists.
extern TFNovaSenha *FNovaSenha;
