#pragma once

#include <QString>

// A resource given by name or by number (0 to 65535).
class IdRecurso
{
public:
    IdRecurso() = default;
    IdRecurso(const QString &nome) : FNome(nome) {}
    IdRecurso(const char *nome) : FNome(QString::fromUtf8(nome)) {}
    IdRecurso(quint16 numero) : FNumero(numero) {}
    bool vazio() const { return FNumero < 0 && FNome.isEmpty(); }
    bool numerico() const { return FNumero >= 0; }
    int numero() const { return FNumero; }
    const QString &nome() const { return FNome; }

private:
    QString FNome;
    int FNumero = -1;
};

// The "res://" addresses under which the notice window finds a page among the program's own
// resources: "res://" + the escaped program file + ["/" + the escaped type] + "/" + the escaped name.
class THTMLRecurso
{
public:
    // The address of a resource of this program (no type: the page is looked up among the HTML ones).
    static QString URLRecurso(const IdRecurso &Nome, const IdRecurso &Tipo = IdRecurso());
    // Modulo and Nome must both be given: a missing one is a programming error and raises.
    static QString MontaURL(const QString &Modulo, const IdRecurso &Nome,
                            const IdRecurso &Tipo = IdRecurso());
    // "#" + the number for a numbered resource; the name as it is otherwise.
    static QString NomeOuNumero(const IdRecurso &Nome);
    // Keeps "-", ".", digits, A-Z, "_" and a-z; every other character becomes "%" and its
    // Windows-1252 code in two upper-case hexadecimal digits (a character outside Windows-1252:
    // each byte of its UTF-8 form).
    static QString EscapaURL(const QString &Texto);

    // The Qt resource of a "res://" address of the module (this program when not given): ":/html/" +
    // the page name upper-cased; empty when the address is malformed or names another module or a type
    // other than HTML (23).
    static QString RecursoDaURL(const QString &Endereco, const QString &Modulo = QString());
};
