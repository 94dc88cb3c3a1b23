#pragma once

#include "framework/Mensagens.h"

#include <QString>

// A message of the login: a message dialog of a kind, or a system message box with a caption and an
// icon of its own. An empty text is no message.
struct MensagemLogin {
    QString texto;
    msg::Tipo tipo = msg::Tipo::Alerta;
    bool caixaSistema = false;
    QString titulo;                        // of the system box
    msg::Icone icone = msg::Icone::Nenhum; // of the system box

    static MensagemLogin dialogo(const QString &texto, msg::Tipo tipo = msg::Tipo::Alerta)
    {
        return {texto, tipo, false, QString(), msg::Icone::Nenhum};
    }
    static MensagemLogin caixa(const QString &texto, const QString &titulo, msg::Icone icone)
    {
        return {texto, msg::Tipo::Alerta, true, titulo, icone};
    }
    bool vazia() const { return texto.isEmpty(); }
    bool operator==(const MensagemLogin &) const = default;
};
