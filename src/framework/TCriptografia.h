#pragma once

#include <QString>

// The program's two reversible text forms.
//
// Descrambling: scrambled user names and passwords of the settings files (key: installation
// setting [Criptografia] ChaveConfiguracao) and the proxy password of the maker's services
// (key: [Criptografia] ChaveSenhaProxy). Each plain character comes from a pair of symbols of
// "0-9A-Z"; the result depends on a running state and the key. The program only descrambles.
//
// Password codes: three decimal digits per Windows-1252 character code, last character first.
class TCriptografia
{
public:
    // Uses the settings key of the installation.
    TCriptografia();
    explicit TCriptografia(const QString &chave);

    // Plain text of a scrambled text. Throws rtl::Exception when the key is not configured and
    // there is something to descramble; never fails otherwise.
    QString Descriptografa(const QString &texto) const;

    // The proxy password, descrambled with the proxy-password key of the installation.
    static QString DescriptografaSenhaProxy(const QString &texto);

    // Texto filled with blanks to Quantidade characters; then the codes of positions Quantidade..1,
    // three digits each. Throws rtl::Exception for a character outside Windows-1252 (the text itself
    // is never put into the message).
    static QString CodificaCodigos(const QString &texto, int quantidade);
    // Reads Quantidade groups of three digits, the last group first. Throws rtl::Exception when a
    // group is not a decimal number from 0 to 255 (the text itself is never put into the message).
    static QString DecodificaCodigos(const QString &texto, int quantidade);

private:
    QString m_chave;
};
