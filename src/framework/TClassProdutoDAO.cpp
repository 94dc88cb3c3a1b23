/*
 * Turns typed text into one product record by trying a chain of lookups in a fixed order, stopping
 * at the first one that finds a row. BuscaProduto works out the branch rule. BuscaPorChaves then
 * tries the PARAPESQ keys through TentaChave, a short code and the plain code. If all of these
 * fail, the first 20 characters are tried as a variant barcode and then as a sales-unit barcode.
 * Each lookup builds its SQL, adds the condition from CondicaoRegra, binds the prefix in
 * AbreComRegra and copies only the first row into the shared record. A lookup that finds nothing
 * returns before writing to it.
 */
#include "framework/TClassProdutoDAO.h"

#include "framework/TClassParaPesq.h"
#include "framework/TParametrosBO.h"
#include "framework/TQueryBdeDbExpress.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "platform/db/Field.h"
#include "platform/rtl/Trim.h"
#include "platform/rtl/Win1252.h"

namespace
{

// The select shared by the code, reference and manufacturer's-reference lookups; %1 names the
// column returned as Referencia, so callers read one column name whichever reference they matched.
const QString ColunasProduto =
    QStringLiteral(" Select Produto.CodProd, Produto.Descricao, Produto.%1 As Referencia, Produto.UnidadeEnt,"
                   " Produto.UnidadeSaida, Produto.Ativo, Produto.ProdBloqueado, Produto.TipoProd"
                   " From Produto ");

// Trims first, so a padded "S " still counts as true; any other value is false.
bool ehS(const db::Field &campo)
{
    return campo.asString().trimmed() == QLatin1String("S");
}

// What every lookup takes from the row it found: the code, the description, the reference (or barcode) the
// product was found by, the active flag and the product type.
void preencheEncontrado(TClassProdutoBase &Produto, const TQueryBdeDbExpress &q,
                        const QString &ColunaReferencia, const QString &ColunaAtivo)
{
    // Goes through setCodProd, so the stored code is padded to six characters even when the column
    // holds a shorter one.
    Produto.setCodProd(q.FieldByName(QStringLiteral("CodProd")).asString());
    Produto.Descricao = q.FieldByName(QStringLiteral("Descricao")).asString();
    Produto.Referencia = q.FieldByName(ColunaReferencia).asString();
    Produto.Ativo = ehS(q.FieldByName(ColunaAtivo));
    Produto.TipoProd = q.FieldByName(QStringLiteral("TipoProd")).asString();
}

} // namespace

std::unique_ptr<TClassProdutoBaseComGrade> TClassProdutoDAO::PesquisaProduto(db::ConnectionBase *Conexao,
                                                                             const QString &Texto,
                                                                             bool SemRegraFilial, quint8 Modo)
{
    // A temporary DAO on the given connection; the returned record lives on after it because it is
    // a separate unique_ptr.
    TClassProdutoDAO dao(Conexao);
    return dao.BuscaProduto(Texto, Modo, SemRegraFilial);
}

TClassProdutoDAO::RegraFilial TClassProdutoDAO::regraDoParametro(const QString &Codempresaprod)
{
    // Exact, case-sensitive match: "s", " S" or an empty value fall to Nenhuma. Multiplas is
    // returned, but CondicaoRegra adds no condition for it, so it filters like Nenhuma.
    if (Codempresaprod == QLatin1String("S"))
        return RegraFilial::Filial;
    if (Codempresaprod == QLatin1String("M"))
        return RegraFilial::Multiplas;
    if (Codempresaprod == QLatin1String("E"))
        return RegraFilial::Empresa;
    return RegraFilial::Nenhuma;
}

std::unique_ptr<TClassProdutoBaseComGrade> TClassProdutoDAO::BuscaProduto(const QString &Texto, quint8 Modo,
                                                                          bool SemRegraFilial)
{
    auto produto = std::make_unique<TClassProdutoBaseComGrade>();
    // Empty text returns a blank record without touching the database; text of only spaces goes on
    // and is refused by each lookup's isBlank check.
    if (Texto.isEmpty())
        return produto;

    RegraFilial regra = RegraFilial::Nenhuma;
    // With SemRegraFilial, or when no PARACAD record is loaded, no branch prefix restricts any
    // lookup.
    if (!SemRegraFilial) {
        const auto paracad = TParametrosBO::getInstancia()->getParacad();
        regra = paracad ? regraDoParametro(paracad->Codempresaprod) : RegraFilial::Nenhuma;
    }

    // Barcodes are tried only after every key lookup fails, and only on the first 20 characters,
    // the width the variant-barcode query casts its parameter to; the sales-unit barcode is the
    // last resort.
    if (!BuscaPorChaves(*produto, Texto, regra, Modo)) {
        const QString codBarra = Texto.left(20);
        if (!BuscaPorCodBarraGrade(*produto, codBarra, regra))
            BuscaPorCodBarraUnidade(*produto, codBarra, regra);
    }
    return produto;
}

bool TClassProdutoDAO::BuscaPorChaves(TClassProdutoBaseComGrade &Produto, QString Texto, RegraFilial Regra,
                                      quint8 Modo)
{
    if (rtl::isBlank(Texto))
        return false;

    // Looked up once, on the text as typed and before upper-casing, then reused below wherever a
    // key searches by reference.
    const QString referenciaAtual = BuscaReferenciaAtual(Texto);
    const bool temReferenciaAtual = !referenciaAtual.trimmed().isEmpty();

    // Loads the PARAPESQ key kinds; the swap just below reads them before Modo can override them.
    TClassParaPesq chaves(Conexao());
    // When the first key is reference, an old reference is replaced by its current one before any
    // search.
    if (chaves.Chave1 == 2 && temReferenciaAtual)
        Texto = referenciaAtual;
    Texto = rtl::Win1252::toUpper(Texto);

    // A non-zero Modo fixes the order as code, reference, manufacturer's reference, but the first
    // key is then skipped because the check below needs Modo 0. For example, Modo 1 with "ABC"
    // tries reference "ABC", then manufacturer's reference "ABC", then the short-code path.
    if (Modo != 0) {
        chaves.Chave1 = 1;
        chaves.Chave2 = 2;
        chaves.Chave3 = 3;
    }

    Produto.Encontrado = false;
    if (Modo == 0 && TentaChave(Produto, chaves.Chave1, Texto, Regra)) {
        Produto.Encontrado = true;
        return true;
    }

    // The second key searches the current reference only when the keys are manufacturer's
    // reference then reference; when the first key is reference, the text was already swapped
    // above.
    if (chaves.Chave1 == 3 && chaves.Chave2 == 2 && temReferenciaAtual)
        Texto = referenciaAtual;
    if (TentaChave(Produto, chaves.Chave2, Texto, Regra)) {
        Produto.Encontrado = true;
        return true;
    }

    // Either reference kind in third place searches the current reference; once swapped, Texto
    // stays swapped for the fallbacks below.
    if ((chaves.Chave3 == 2 || chaves.Chave3 == 3) && temReferenciaAtual)
        Texto = referenciaAtual;
    if (TentaChave(Produto, chaves.Chave3, Texto, Regra)) {
        Produto.Encontrado = true;
        return true;
    }

    // Fallbacks when no key matched: a letter-prefixed short code, then, only for Modo 0, the
    // plain code with the branch rule, which may be a second try when the first key was already
    // code.
    if (BuscaPorCodigoReduzido(Produto, Texto))
        return true;

    return Modo == 0 && BuscaPorCodigo(Produto, Texto, Regra);
}

QString TClassProdutoDAO::BuscaReferenciaAtual(const QString &Texto)
{
    // Text over 20 characters gets no replacement and no query; otherwise the comparison uses the
    // text as typed, without upper-casing.
    if (Texto.size() > 20)
        return QString();
    TQueryBdeDbExpress q(Conexao());
    q.setSQL(QStringLiteral(" Select R.ReferenciaAtual From RelacionaRefAnt R"
                            " Inner Join Produto P On R.ReferenciaAtual = P.Referencia"
                            " Where R.ReferenciaAntiga = :PReferencia "));
    q.ParamByName(QStringLiteral("PReferencia")).setAsString(Texto);
    q.Open();
    // The inner join keeps only replacements whose current reference is the reference of an
    // existing product; when there are several rows, the first one is used.
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("ReferenciaAtual")).asString();
}

bool TClassProdutoDAO::TentaChave(TClassProdutoBaseComGrade &Produto, quint8 Chave, const QString &Texto,
                                  RegraFilial Regra)
{
    // Kind 0 and any unknown kind search by code without the branch rule, whatever Regra says.
    switch (Chave) {
    case 1:
        return BuscaPorCodigo(Produto, Texto, Regra);
    case 2:
        return BuscaPorReferencia(Produto, Texto, Regra);
    case 3:
        return BuscaPorRefFabricante(Produto, Texto, Regra);
    default:
        return BuscaPorCodigo(Produto, Texto, RegraFilial::Nenhuma);
    }
}

QString TClassProdutoDAO::CondicaoRegra(RegraFilial Regra)
{
    // The condition names :PrefixoFilial, which AbreComRegra binds for exactly these two rules, so
    // the two switches must change together.
    switch (Regra) {
    case RegraFilial::Filial:
    case RegraFilial::Empresa:
        return QStringLiteral(" And Produto.CodProd Starting With :PrefixoFilial ");
    default:
        return QString();
    }
}

bool TClassProdutoDAO::AbreComRegra(TQueryBdeDbExpress &Query, RegraFilial Regra)
{
    // With a logged company code "0312", Filial binds "03" and Empresa binds "3", and the Starting
    // With condition keeps only product codes beginning with that text.
    if (Regra == RegraFilial::Filial)
        Query.ParamByName(QStringLiteral("PrefixoFilial")).setAsString(CodEmpresaLogada.left(2));
    else if (Regra == RegraFilial::Empresa)
        Query.ParamByName(QStringLiteral("PrefixoFilial")).setAsString(CodEmpresaLogada.mid(1, 1));
    Query.Open();
    // Callers read only the first row, so each query's Order By decides which duplicate is used.
    return !Query.IsEmpty();
}

bool TClassProdutoDAO::BuscaProdutoPor(TClassProdutoBaseComGrade &Produto, const QString &Sql,
                                       const QString &Parametro, const QString &Valor, RegraFilial Regra,
                                       quint8 EncontradoPor, const QString &CodEmpresa)
{
    TQueryBdeDbExpress q(Conexao());
    q.setSQL(Sql);
    q.ParamByName(Parametro).setAsString(Valor);
    // Only the sales-unit barcode query (EncontradoPor 4) has a :CodEmpresa parameter, so it is
    // bound for that case alone.
    if (EncontradoPor == 4)
        q.ParamByName(QStringLiteral("CodEmpresa")).setAsString(CodEmpresa);
    if (!AbreComRegra(q, Regra))
        return false;
    // Reads the columns named Referencia and Ativo: each query sent here aliases its matched
    // column to Referencia. Setting Encontrado is left to the caller.
    preencheEncontrado(Produto, q, QStringLiteral("Referencia"), QStringLiteral("Ativo"));
    Produto.UnidadeEnt = q.FieldByName(QStringLiteral("UnidadeEnt")).asString();
    Produto.UnidadeSaida = q.FieldByName(QStringLiteral("UnidadeSaida")).asString();
    Produto.Bloqueado = ehS(q.FieldByName(QStringLiteral("ProdBloqueado")));
    Produto.EncontradoPor = EncontradoPor;
    return true;
}

bool TClassProdutoDAO::BuscaPorCodigo(TClassProdutoBaseComGrade &Produto, const QString &Texto,
                                      RegraFilial Regra)
{
    // Codes longer than six characters cannot match and skip the query; shorter ones are padded to
    // six before the comparison.
    if (rtl::isBlank(Texto) || Texto.size() > 6)
        return false;
    const QString sql = ColunasProduto.arg(QStringLiteral("Referencia")) +
                        QStringLiteral(" Where Upper(Produto.CodProd) = :CodProd ") + CondicaoRegra(Regra);
    return BuscaProdutoPor(Produto, sql, QStringLiteral("CodProd"),
                           ZerosEsquerda(rtl::Win1252::toUpper(Texto), 6), Regra, 1);
}

bool TClassProdutoDAO::BuscaPorReferencia(TClassProdutoBaseComGrade &Produto, const QString &Texto,
                                          RegraFilial Regra)
{
    // The text is compared as a VarChar(100), wider than any reference: a longer one cannot match (and the
    // database would refuse it).
    constexpr int TamanhoMaximo = 100;
    if (rtl::isBlank(Texto) || Texto.size() > TamanhoMaximo)
        return false;
    const QString sql = ColunasProduto.arg(QStringLiteral("Referencia")) +
                        QStringLiteral(" Where Upper(Produto.Referencia) = Cast(:Referencia As VarChar(%1)) ")
                            .arg(TamanhoMaximo) +
                        CondicaoRegra(Regra) + QStringLiteral(" Order By Produto.Ativo Desc ");
    // When several products share a reference, the descending Order By puts ATIVO "S" ahead of
    // "N", so an active product is preferred.
    return BuscaProdutoPor(Produto, sql, QStringLiteral("Referencia"), rtl::Win1252::toUpper(Texto), Regra,
                           2);
}

bool TClassProdutoDAO::BuscaPorRefFabricante(TClassProdutoBaseComGrade &Produto, const QString &Texto,
                                             RegraFilial Regra)
{
    // Manufacturer's references over 20 characters skip the query; the column is returned as
    // Referencia, so Produto.Referencia then holds the manufacturer's reference.
    if (rtl::isBlank(Texto) || Texto.size() > 20)
        return false;
    const QString sql = ColunasProduto.arg(QStringLiteral("RefFabricante")) +
                        QStringLiteral(" Where Upper(Produto.RefFabricante) = :RefFabricante ") +
                        CondicaoRegra(Regra) + QStringLiteral(" Order By Produto.Ativo Desc ");
    return BuscaProdutoPor(Produto, sql, QStringLiteral("RefFabricante"), rtl::Win1252::toUpper(Texto), Regra,
                           3);
}

bool TClassProdutoDAO::BuscaPorCodigoReduzido(TClassProdutoBaseComGrade &Produto, const QString &Texto)
{
    // Upper-cased first, so "p12" is accepted like "P12".
    const QString texto = rtl::Win1252::toUpper(Texto);
    if (rtl::isBlank(texto) || texto.size() > 5 ||
        !(texto.startsWith(QLatin1Char('P')) || texto.startsWith(QLatin1Char('S'))))
        return false;
    // The letter stays and the rest is padded to five, giving six characters for BuscaPorCodigo;
    // this search ignores the branch rule.
    return BuscaPorCodigo(Produto, texto.left(1) + ZerosEsquerda(texto.mid(1), 5), RegraFilial::Nenhuma);
}

bool TClassProdutoDAO::BuscaPorCodBarraGrade(TClassProdutoBaseComGrade &Produto, const QString &Texto,
                                             RegraFilial Regra)
{
    if (rtl::isBlank(Texto))
        return false;
    // Matches either the variant's own barcode or the product code followed by the grade code,
    // both upper-cased and cast to 20 characters; the same condition, with its branch prefix, is
    // appended to both halves of the union.
    const QString condicao =
        QStringLiteral(
            " And (Upper(ProdGrade.CodBarra) = Cast(:CodBarra As VarChar(20))"
            " Or Upper(ProdGrade.CodProd || ProdGrade.CodGrade) = Cast(:CodBarra As VarChar(20))) ") +
        CondicaoRegra(Regra);
    // Products with Grade 1 or 2 take the variant description from Grade. Grade 3 builds it from
    // two SubGrade rows picked by characters 1–2 and 3–4 of the grade code, joined by "-". Both
    // halves cut it to 40 characters so the union's columns agree.
    const QString sql =
        QStringLiteral(" Select ProdGrade.CodProd, Produto.Descricao, ProdGrade.CodBarra, ProdGrade.Ativa,"
                       " Produto.TipoProd, ProdGrade.CodGrade,"
                       " Cast(Substring(Grade.Descricao From 1 For 40) As VarChar(40)) As DescGrade"
                       " From ProdGrade"
                       " Inner Join Produto On Produto.CodProd = ProdGrade.CodProd"
                       " Inner Join Grade On Grade.CodGrade = ProdGrade.CodGrade"
                       " Where Produto.Grade In (1, 2) ") +
        condicao +
        QStringLiteral(" Union"
                       " Select ProdGrade.CodProd, Produto.Descricao, ProdGrade.CodBarra, ProdGrade.Ativa,"
                       " Produto.TipoProd, ProdGrade.CodGrade,"
                       " Cast(Substring(Divisao1.DescSubGrade || '-' || Divisao2.DescSubGrade From 1 For 40)"
                       " As VarChar(40)) As DescGrade"
                       " From ProdGrade"
                       " Inner Join Produto On Produto.CodProd = ProdGrade.CodProd"
                       " Inner Join SubGrade Divisao1 On Divisao1.CodSubGrade = Substring(ProdGrade.CodGrade "
                       "From 1 For 2)"
                       " And Divisao1.TipoDivisao = 1"
                       " Inner Join SubGrade Divisao2 On Divisao2.CodSubGrade = Substring(ProdGrade.CodGrade "
                       "From 3 For 2)"
                       " And Divisao2.TipoDivisao = 2"
                       " Where Produto.Grade = 3 ") +
        condicao;

    TQueryBdeDbExpress q(Conexao());
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("CodBarra")).setAsString(rtl::Win1252::toUpper(Texto));
    if (!AbreComRegra(q, Regra))
        return false;
    // Referencia gets the barcode column and Ativo comes from the variant's Ativa flag; the units,
    // Bloqueado and EncontradoPor are not set on this path.
    preencheEncontrado(Produto, q, QStringLiteral("CodBarra"), QStringLiteral("Ativa"));
    Produto.Encontrado = true;
    // Only the first matching variant is added to Grades.
    TClassGrade grade;
    grade.setCodGrade(q.FieldByName(QStringLiteral("CodGrade")).asString());
    grade.Descricao = q.FieldByName(QStringLiteral("DescGrade")).asString();
    Produto.Grades.append(grade);
    return true;
}

bool TClassProdutoDAO::BuscaPorCodBarraUnidade(TClassProdutoBaseComGrade &Produto, const QString &Texto,
                                               RegraFilial Regra)
{
    if (rtl::isBlank(Texto))
        return false;
    QString codEmpresa;
    const auto parafat = TParametrosBO::getInstancia()->getParafat();
    // The sales-unit barcode is looked up per branch only when PARAFAT sets PRECOPORFILIAL to "S";
    // otherwise codEmpresa is bound empty.
    if (parafat && parafat->Precoporfilial == QLatin1String("S"))
        codEmpresa = TSessao::getInstancia()->getFilialLogada()->Codempresa;
    // The Where on ProdUnid columns drops the left join's unmatched rows, so only products with a
    // matching unit barcode come back.
    const QString sql =
        QStringLiteral(" Select Produto.CodProd, Produto.Descricao, ProdUnid.CodBarra As Referencia,"
                       " Produto.UnidadeEnt, Produto.UnidadeSaida, Produto.Ativo, Produto.ProdBloqueado,"
                       " Produto.TipoProd"
                       " From Produto Left Join ProdUnid On ProdUnid.CodProd = Produto.CodProd"
                       " Where Upper(ProdUnid.CodBarra) = :CodBarra And ProdUnid.CodEmpresa = :CodEmpresa ") +
        CondicaoRegra(Regra) + QStringLiteral(" Order By Produto.Ativo Desc ");
    return BuscaProdutoPor(Produto, sql, QStringLiteral("CodBarra"), rtl::Win1252::toUpper(Texto), Regra, 4,
                           codEmpresa);
}
