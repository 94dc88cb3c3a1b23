/*
 * Maps three fiscal-reminder tables to their entity classes and reads them. Each colunas() pairs a
 * column name with a member pointer, and entidade::carrega or carregaPrimeira fill an entity from
 * a query through that table. Each DAO first asks TFuncoesBD::ExisteTabela whether its table
 * exists and returns nullptr when it does not, then binds every value as a parameter. NomeMes
 * turns a month number into its Portuguese name.
 */
#include "services/AlertaFiscal.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"

std::span<const entidade::Coluna<TConfiguraalertafiscal>> TConfiguraalertafiscal::colunas()
{
    using E = TConfiguraalertafiscal;
    // Built once on first call; the returned span points into this static array for the rest of
    // the program.
    static const entidade::Coluna<E> kColunas[] = {
        {"ID", &E::Id},
        {"CODEMPRESA", &E::Codempresa},
        {"ATIVO", &E::Ativo},
        {"ALERTASINTEGRA", &E::Alertasintegra},
        {"DIAINICIOALERTA", &E::Diainicioalerta},
        {"MESANOINICIOALERTA", &E::Mesanoinicioalerta},
        {"OPCAOENVIO", &E::Opcaoenvio},
        {"NOMEREMETENTE", &E::Nomeremetente},
        {"EMAILORIGEM", &E::Emailorigem},
        {"SERVIDORSMTP", &E::Servidorsmtp},
        {"AUTENTICADO", &E::Autenticado},
        {"USUARIOEMAIL", &E::Usuarioemail},
        {"CRIPTOGRAFIASSL", &E::Criptografiassl},
    };
    return kColunas;
}

std::span<const entidade::Coluna<TUsuarioalertafiscal>> TUsuarioalertafiscal::colunas()
{
    using E = TUsuarioalertafiscal;
    static const entidade::Coluna<E> kColunas[] = {
        {"ID", &E::Id},
        {"ID_CONFIGURAALERTAFISCAL", &E::IdConfiguraalertafiscal},
        {"USUARIO", &E::Usuario},
    };
    return kColunas;
}

std::span<const entidade::Coluna<TLogalertafiscal>> TLogalertafiscal::colunas()
{
    using E = TLogalertafiscal;
    static const entidade::Coluna<E> kColunas[] = {
        {"ID", &E::Id},
        {"CODEMPRESA", &E::Codempresa},
        {"MESANO", &E::Mesano},
        {"USUARIO", &E::Usuario},
        {"DATAHORA", &E::Datahora},
        {"ENVIOUEMAIL", &E::Enviouemail},
        {"ALERTASINTEGRA", &E::Alertasintegra},
    };
    return kColunas;
}

std::unique_ptr<TConfiguraalertafiscal> TConfiguraalertafiscalDAO::Carrega(const QString &CodEmpresa)
{
    // A missing table gives nullptr without running any query.
    if (!TFuncoesBD::ExisteTabela(FConexao, QStringLiteral("CONFIGURAALERTAFISCAL")))
        return nullptr;
    return entidade::carregaPrimeira<TConfiguraalertafiscal>(
        FConexao,
        QStringLiteral("SELECT ID, CODEMPRESA, ATIVO, ALERTASINTEGRA, DIAINICIOALERTA, MESANOINICIOALERTA, "
                       "OPCAOENVIO, NOMEREMETENTE, EMAILORIGEM, SERVIDORSMTP, AUTENTICADO, USUARIOEMAIL, "
                       "CRIPTOGRAFIASSL FROM CONFIGURAALERTAFISCAL WHERE CODEMPRESA = :CODEMPRESA"),
        {{QStringLiteral("CODEMPRESA"), CodEmpresa}});
}

std::unique_ptr<TColUsuarioalertafiscal> TUsuarioalertafiscalDAO::Carrega(qint32 IdConfiguracao)
{
    if (!TFuncoesBD::ExisteTabela(FConexao, QStringLiteral("USUARIOALERTAFISCAL")))
        return nullptr;
    db::SqlQuery q(FConexao);
    q.setSql(QStringLiteral("SELECT ID, ID_CONFIGURAALERTAFISCAL, USUARIO FROM USUARIOALERTAFISCAL "
                            "WHERE ID_CONFIGURAALERTAFISCAL = :ID"));
    q.paramByName(QStringLiteral("ID")).setValue(IdConfiguracao);
    q.open();
    // An empty result gives nullptr rather than an empty list, so callers test for null and never
    // get a list whose Count() is 0.
    if (q.isEmpty())
        return nullptr;
    auto lista = std::make_unique<TColUsuarioalertafiscal>();
    // first() rewinds before reading, and eof() ends the loop after the last row.
    for (q.first(); !q.eof(); q.next()) {
        TUsuarioalertafiscal usuario;
        entidade::carrega(usuario, q, TUsuarioalertafiscal::colunas());
        // The user is added to the list by value.
        lista->Add(usuario);
    }
    return lista;
}

std::unique_ptr<TLogalertafiscal> TLogalertafiscalDAO::Carrega(const QString &CodEmpresa,
                                                               const QString &MesAno)
{
    if (!TFuncoesBD::ExisteTabela(FConexao, QStringLiteral("LOGALERTAFISCAL")))
        return nullptr;
    return entidade::carregaPrimeira<TLogalertafiscal>(
        FConexao,
        QStringLiteral("SELECT ID, CODEMPRESA, MESANO, USUARIO, DATAHORA, ENVIOUEMAIL, ALERTASINTEGRA "
                       "FROM LOGALERTAFISCAL WHERE CODEMPRESA = :CODEMPRESA AND MESANO = :MESANO"),
        {{QStringLiteral("CODEMPRESA"), CodEmpresa}, {QStringLiteral("MESANO"), MesAno}});
}

QString TDateUtil::NomeMes(int Mes)
{
    static const char *const kNomes[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};
    // 3 gives kNomes[2], "Março"; 0 or 13 gives an empty string. fromUtf8 keeps the accented
    // letter.
    return Mes >= 1 && Mes <= 12 ? QString::fromUtf8(kNomes[Mes - 1]) : QString();
}
