#pragma once

#include "login/DialogoCampos.h"

#include <functional>
#include <memory>

class LiberacaoAdministrador;
class QLineEdit;
class QPushButton;

namespace db
{
class Connection;
}

// "Senha para configurar locais": the administrator releases an action with his user name and
// password. The caller reads Liberado and UsuarioLiberacao after the dialog closed; each use makes
// a new dialog.
class TFSenhaAlcada : public DialogoCampos
{
    Q_OBJECT
public:
    // Centred on `JanelaPrincipal` (when given); modal over `parent`.
    TFSenhaAlcada(db::Connection *CnQuorian, QWidget *JanelaPrincipal = nullptr, QWidget *parent = nullptr);
    ~TFSenhaAlcada() override;

    // Counts a wrong password of the administrator (`Aprovador`: the user name typed) toward the login's
    // limit of failed attempts; true when it was the last one and the program ends. Unset: nothing is
    // counted.
    static std::function<bool(const QString &Aprovador)> &ContaFalha();

    // A new dialog shown modally: true when it released; the approver's name then in `Aprovador`.
    static bool Pede(db::Connection *CnQuorian, QWidget *JanelaPrincipal, QWidget *parent,
                     QString *Aprovador);

    bool Liberado() const { return FLiberado; }
    const QString &UsuarioLiberacao() const { return FUsuarioLiberacao; }

    QLineEdit *EdUsuario() const { return FEdUsuario; }
    QLineEdit *EdSenha() const { return FEdSenha; }
    QPushButton *BtOk() const { return FBtOk; }
    QPushButton *BtCancelar() const { return FBtCancelar; }

    // The check of the two boxes, with its message; true when "ADMIN" gave his password.
    bool FValidaLiberacao();
    // Records the release and closes.
    void PConfirmaLiberacao();
    void BtOkClick();
    void BtCancelarClick() { reject(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void foca(QLineEdit *caixa);
    void teclaEsc();

    std::unique_ptr<LiberacaoAdministrador> FLiberacao;
    QLineEdit *FEdUsuario = nullptr, *FEdSenha = nullptr;
    QPushButton *FBtOk = nullptr, *FBtCancelar = nullptr;
    bool FLiberado = false;
    QString FUsuarioLiberacao;
};

// The dialog while it exists.
extern TFSenhaAlcada *FSenhaAlcada;
