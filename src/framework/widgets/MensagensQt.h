#pragma once

#include "framework/Mensagens.h"

class QMessageBox;
class QWidget;

namespace msg
{

// Modal QMessageBox over the active window.
class ApresentadorQt : public Apresentador
{
public:
    Botao apresenta(const Mensagem &mensagem) override;
    // The box for a message, not shown (the caller owns it); each button's answer is in the
    // button's property "botao".
    static QMessageBox *criaCaixa(const Mensagem &mensagem, QWidget *pai = nullptr);
    // Makes the QMessageBox presenter the default one (msg::defineApresentadorPadrao).
    static void instalaComoPadrao();
};

} // namespace msg

// Warning and confirmation boxes of the framework's newer windows.
class TMessageUtil
{
public:
    // Warning dialog with OK; then focuses Controle when it can take the focus. Always true.
    static bool Alerta(const QString &Mensagem, QWidget *Controle = nullptr);
    // Confirmation dialog with Yes and No; true when the answer is Yes.
    static bool Confirma(const QString &Mensagem);
    // Confirma, then focuses Controle when it can take the focus; returns the answer.
    static bool ConfirmaFoco(const QString &Mensagem, QWidget *Controle);
};
