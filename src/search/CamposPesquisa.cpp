#include "search/CamposPesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/ConnectionBase.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"

namespace
{

// Whether the connection's database has CONFPESQUISA. A table found is remembered until the connection
// detaches; a missing one is asked again, since the configuration dialog creates it (on another
// connection, maybe).
bool temTabela(db::ConnectionBase *conexao)
{
    static const char *const Marca = "zv.search.temConfPesquisa";
    if (conexao->property(Marca).toBool())
        return true;
    if (!TFuncoesBD::ExisteTabela(conexao, QStringLiteral("CONFPESQUISA")))
        return false;
    conexao->setProperty(Marca, true);
    QObject::connect(
        conexao, &db::ConnectionBase::aboutToDisconnect, conexao,
        [conexao] { conexao->setProperty(Marca, QVariant()); }, Qt::SingleShotConnection);
    return true;
}

} // namespace

namespace CamposPesquisa
{

QStringList Separa(const QString &Campos)
{
    QString resto = Campos.toUpper();
    if (!resto.trimmed().endsWith(QLatin1Char('#')))
        resto += QLatin1Char('#');
    QStringList itens;
    resto = resto.trimmed();
    while (!resto.isEmpty()) {
        const int fim = resto.indexOf(QLatin1Char('#'));
        const QString nome = (fim < 0 ? resto : resto.left(fim)).trimmed();
        if (!nome.isEmpty())
            itens << nome;
        resto = fim < 0 ? QString() : resto.mid(fim + 1).trimmed();
    }
    return itens;
}

QString Junta(const QStringList &Itens)
{
    QString campos;
    for (const QString &item : Itens)
        campos += item + QLatin1Char('#');
    return campos;
}

TrocaLocal AcertaCampoLocal(QStringList &Itens, int ContEstoqueLocal)
{
    const QString local = QStringLiteral("LOCAL");
    const QString localizacao = QStringLiteral("LOCALIZACAO");
    TrocaLocal troca = TrocaLocal::Nenhuma;
    if (ContEstoqueLocal == 0) {
        if (Itens.contains(localizacao))
            return troca;
        for (QString &item : Itens)
            if (item == local) {
                item = localizacao;
                troca = TrocaLocal::LocalParaLocalizacao;
            }
    } else if (ContEstoqueLocal > 0) {
        for (QString &item : Itens)
            if (item == localizacao) {
                item = local;
                troca = TrocaLocal::LocalizacaoParaLocal;
            }
    }
    return troca;
}

QString SqlConfPesquisa()
{
    return QStringLiteral("Select * From ConfPesquisa\nWhere Tabela = :Tabela");
}

bool AbreConfPesquisa(db::SqlQuery &ConfPesquisa, const QString &Tabela)
{
    ConfPesquisa.close();
    if (ConfPesquisa.sql().isEmpty())
        ConfPesquisa.setSql(SqlConfPesquisa());
    // TABELA is CHAR(15): a longer key could never match, and Firebird refuses the longer text.
    ConfPesquisa.params()[0].setAsString(Tabela.toUpper().left(15));
    // A database without the table is expected (the dialog makes it): no failing statement for it.
    if (db::ConnectionBase *conexao = ConfPesquisa.connection(); conexao && !temTabela(conexao))
        return false;
    try {
        ConfPesquisa.open();
    } catch (const std::exception &e) {
        if (db::isTableUnknown(e))
            return false;
        throw;
    }
    return true;
}

QString CamposDe(const db::SqlQuery &ConfPesquisa)
{
    if (!ConfPesquisa.isActive() || ConfPesquisa.isEmpty())
        return QString();
    const db::Field *campos = ConfPesquisa.findField(QStringLiteral("CAMPOS"));
    return campos ? campos->asString() : QString();
}

} // namespace CamposPesquisa
