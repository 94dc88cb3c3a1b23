/*
 * Tests how the NF-e synchronization records TLoginSinc and TDadosNFe check their values, and how
 * the remote interface is registered. Each row of the kCasos table drives one parameterized test.
 * The test sets the record's kind and synchronization type, stores a valid value, and then tries
 * the row's value; it expects either the stored text or an rtl::Exception with the exact message,
 * with the earlier value kept. propriedade maps a property name to a setter, a getter and a valid
 * value for each kind. Other tests check the defaults, the refusal of empty dates, and what the
 * registry holds after RegistraDisponibilizaNFe and after RemoveDetalheErro.
 */
#include "services/DisponibilizaNFe.h"
#include "framework/Entidade.h"
#include "platform/rtl/Exception.h"

#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{

// One setter call on a record of the given kinds: the text stored, or the message raised.
struct CasoSetter {
    // Becomes the suffix of the test's name through the generator in INSTANTIATE_TEST_SUITE_P, so
    // it has to be unique and a valid identifier.
    const char *nome;
    // tipo and sinc are set on the record before any value is tried, because several checks depend
    // on them.
    TTipoNFe tipo;
    TTipoSincNFe sinc;
    const char *propriedade;
    const char *valor;
    const char *guardado; // nullptr: refused
    // Compared only when the value is refused; it is nullptr in the rows that expect acceptance.
    const char *mensagem;
};

// Accepted values come back trimmed or normalized, for example " 01" as "01", a Serie of "001" as
// "1", and an NFC-e Serie of "010" as "10". The NFC-e Serie must lie between 10 and 79, so "5" and
// "80" are refused. Chave, NumeroNFSe and XML may be empty on cancellation but not on emission. An
// empty Chave on an NFC-e gets the NF-e message.
const CasoSetter kCasos[] = {
    {"CnpjEmpty", tpNFe, tsEMISSAO, "CNPJ", "   ", nullptr, "O CNPJ do emissor não pode ficar em branco!"},
    {"CnpjShort", tpNFe, tsEMISSAO, "CNPJ", "1234567890123", nullptr,
     "O CNPJ do emissor deve possuir 14 caracteres!"},
    {"CnpjTrimmed", tpNFe, tsEMISSAO, "CNPJ", " 12345678901234 ", "12345678901234", nullptr},
    {"SenhaEmpty", tpNFe, tsEMISSAO, "SenhaAcesso", " ", nullptr,
     "A senha de acesso não pode ficar em branco!"},
    {"SenhaTrimmed", tpNFe, tsEMISSAO, "SenhaAcesso", " x ", "x", nullptr},
    {"EmpresaEmpty", tpNFe, tsEMISSAO, "CodEmpresa", "", nullptr,
     "O código da empresa da NF não pode ficar em branco!"},
    {"EmpresaLong", tpNFe, tsEMISSAO, "CodEmpresa", "001", nullptr,
     "O código da empresa da NF deve possuir 2 caracteres!"},
    {"EmpresaTwo", tpNFe, tsEMISSAO, "CodEmpresa", " 01", "01", nullptr},
    {"NumNFEmpty", tpNFe, tsEMISSAO, "NumNF", "", nullptr, "O número da NF não pode ficar em branco!"},
    {"NumNFSeven", tpNFe, tsEMISSAO, "NumNF", "1234567", nullptr,
     "O número da NF deve possuir 8 caracteres!"},
    {"NumNFEight", tpNFe, tsEMISSAO, "NumNF", "00001234", "00001234", nullptr},
    {"SerieEmpty", tpNFe, tsEMISSAO, "Serie", " ", nullptr, "A série da NF não pode ficar em branco!"},
    {"SerieLeadingZeros", tpNFe, tsEMISSAO, "Serie", "001", "1", nullptr},
    {"SerieNinety", tpNFe, tsEMISSAO, "Serie", "91", "91", nullptr},
    {"SerieTwelve", tpNFe, tsEMISSAO, "Serie", "12", nullptr, "A série da NF deve possuir 1 caracter!"},
    {"SerieThree", tpNFe, tsEMISSAO, "Serie", "890", "890", nullptr},
    {"SerieLettersKept", tpNFe, tsEMISSAO, "Serie", "A1", nullptr, "A série da NF deve possuir 1 caracter!"},
    {"SerieNfseLikeNfe", tpNFSe, tsEMISSAO, "Serie", "12", nullptr, "A série da NF deve possuir 1 caracter!"},
    {"SerieNfceFive", tpNFCe, tsEMISSAO, "Serie", "5", nullptr,
     "A série da NFC-e deve possuir 2 caracteres entre 10 e 79!"},
    {"SerieNfceTen", tpNFCe, tsEMISSAO, "Serie", "10", "10", nullptr},
    {"SerieNfceZeroTen", tpNFCe, tsEMISSAO, "Serie", "010", "10", nullptr},
    {"SerieNfceSeventyNine", tpNFCe, tsEMISSAO, "Serie", "79", "79", nullptr},
    {"SerieNfceEighty", tpNFCe, tsEMISSAO, "Serie", "80", nullptr,
     "A série da NFC-e deve possuir 2 caracteres entre 10 e 79!"},
    {"SerieNfceLetters", tpNFCe, tsEMISSAO, "Serie", "AB", nullptr,
     "A série da NFC-e deve possuir 2 caracteres entre 10 e 79!"},
    {"ChaveEmpty", tpNFe, tsEMISSAO, "Chave", "", nullptr, "A chave da NF-e não pode ficar em branco!"},
    {"ChaveNfceSaysNfe", tpNFCe, tsEMISSAO, "Chave", "", nullptr,
     "A chave da NF-e não pode ficar em branco!"},
    {"ChaveNfse", tpNFSe, tsEMISSAO, "Chave", "", nullptr, "A chave da NFS-e não pode ficar em branco!"},
    {"ChaveLong", tpNFe, tsEMISSAO, "Chave", "123456789012345678901234567890123456789012345", nullptr,
     "A chave da NF-e não pode conter mais de 44 caracteres!"},
    {"Chave44", tpNFe, tsEMISSAO, "Chave", "12345678901234567890123456789012345678901234",
     "12345678901234567890123456789012345678901234", nullptr},
    {"ChaveEmptyCancel", tpNFe, tsCANCELAMENTO, "Chave", "", "", nullptr},
    {"NfseNumberEmpty", tpNFSe, tsEMISSAO, "NumeroNFSe", "", nullptr,
     "O número da NFS-e não pode ficar em branco!"},
    {"NfseNumberLong", tpNFSe, tsEMISSAO, "NumeroNFSe", "1234567890123456", nullptr,
     "O número da NFS-e não pode conter mais de 15 caracteres!"},
    {"NfseNumberCancel", tpNFSe, tsCANCELAMENTO, "NumeroNFSe", "", "", nullptr},
    {"NfseNumberOfNfe", tpNFe, tsEMISSAO, "NumeroNFSe", "", "", nullptr},
    {"XmlEmpty", tpNFe, tsEMISSAO, "XML", " ", nullptr,
     "O XML do tipo de sincronização da NF-e não pode ficar em branco!"},
    {"XmlEmptyNfse", tpNFSe, tsEMISSAO, "XML", "", nullptr,
     "O XML do tipo de sincronização da NFS-e não pode ficar em branco!"},
    {"XmlEmptyCancel", tpNFe, tsCANCELAMENTO, "XML", "", "", nullptr},
    {"XmlCancelTrimmed", tpNFe, tsEMISSAO, "XML_CANCELAMENTO", " <x/> ", "<x/>", nullptr},
};

// The fixture is empty; every case comes from the parameter.
class DadosNFeSetterTest : public ::testing::TestWithParam<CasoSetter>
{
};

// A text property of the two records: its setter, its getter and a value it takes in every kind.
struct Propriedade {
    const char *nome;
    // Both records are passed to define and le, because a property lives on either the login or
    // the data record and the lambda picks the right one.
    std::function<void(TLoginSinc &, TDadosNFe &, const QString &)> define;
    std::function<QString(const TLoginSinc &, const TDadosNFe &)> le;
    // The valid value depends on the kind, so it can be stored before the case's value whatever
    // kind the row uses.
    std::function<QString(TTipoNFe)> valido;
};

const Propriedade &propriedade(const char *nome)
{
    // fixo builds a valido that gives the same text for every kind.
    auto fixo = [](const char *v) { return [v](TTipoNFe) { return QString::fromLatin1(v); }; };
// Each macro expands to two lambdas, the setter calling setP and the getter calling P, on the
// login record (ZV_LOGIN) or on the data record (ZV_DADOS). Both macros are undefined right after
// the table.
#define ZV_LOGIN(P)                                                                                          \
    [](TLoginSinc &l, TDadosNFe &, const QString &v) { l.set##P(v); },                                       \
        [](const TLoginSinc &l, const TDadosNFe &) { return l.P(); }
#define ZV_DADOS(P)                                                                                          \
    [](TLoginSinc &, TDadosNFe &d, const QString &v) { d.set##P(v); },                                       \
        [](const TLoginSinc &, const TDadosNFe &d) { return d.P(); }
    // The table is built once. For Serie, NFC-e gets "55", which lies inside 10..79, and every
    // other kind gets the one-character "9".
    static const std::vector<Propriedade> todas{
        {"CNPJ", ZV_LOGIN(CNPJ), fixo("11111111111111")},
        {"SenhaAcesso", ZV_LOGIN(SenhaAcesso), fixo("S")},
        {"CodEmpresa", ZV_DADOS(CodEmpresa), fixo("99")},
        {"NumNF", ZV_DADOS(NumNF), fixo("99999999")},
        {"Serie", ZV_DADOS(Serie),
         [](TTipoNFe t) { return t == tpNFCe ? QStringLiteral("55") : QStringLiteral("9"); }},
        {"Chave", ZV_DADOS(Chave), fixo("K")},
        {"NumeroNFSe", ZV_DADOS(NumeroNFSe), fixo("N")},
        {"XML", ZV_DADOS(XML), fixo("X")},
        {"XML_CANCELAMENTO", ZV_DADOS(XML_CANCELAMENTO), fixo("C")},
    };
#undef ZV_LOGIN
#undef ZV_DADOS
    for (const Propriedade &p : todas)
        if (qstrcmp(p.nome, nome) == 0)
            return p;
    // A name missing from the table throws, and the exception fails the test that asked for it.
    throw std::invalid_argument(nome);
}

TEST_P(DadosNFeSetterTest, StoresOrRefusesKeepingTheOldValue)
{
    const CasoSetter &c = GetParam();
    const Propriedade &p = propriedade(c.propriedade);
    TLoginSinc login;
    TDadosNFe dados;
    // Kind and synchronization type are set first, because the setters' checks read them.
    dados.setTipoNFe(c.tipo);
    dados.setTipoSincNFe(c.sinc);
    // A value known to be valid is stored first, so a refusal can be checked against it.
    const QString anterior = p.valido(c.tipo);
    p.define(login, dados, anterior);
    try {
        p.define(login, dados, QString::fromUtf8(c.valor));
        // An accepted value in a row that expects a refusal stops the test here, and the output
        // shows the message that was expected.
        ASSERT_NE(c.guardado, nullptr) << "accepted, expected: " << c.mensagem;
        EXPECT_EQ(p.le(login, dados), QString::fromUtf8(c.guardado));
    } catch (const rtl::Exception &e) {
        ASSERT_EQ(c.guardado, nullptr) << "refused: " << e.message().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        // A refused setter must keep the value that was stored before the call.
        EXPECT_EQ(p.le(login, dados), anterior);
    }
}

TEST(DadosNFeTest, StartsEmptyAndRefusesTheEmptyDates)
{
    TLoginSinc login;
    TDadosNFe dados;
    EXPECT_EQ(dados.TipoAmbiente(), taHOMOLOGACAO);
    EXPECT_EQ(dados.TipoNFe(), tpNFe);
    EXPECT_EQ(dados.TipoSincNFe(), tsEMISSAO);
    EXPECT_EQ(dados.DataEmissao(), entidade::dataZero());
    EXPECT_EQ(login.DataMov(), entidade::dataZero());
    EXPECT_TRUE(login.CNPJ().isEmpty() && dados.Serie().isEmpty() && dados.XML().isEmpty());

    const QDateTime dia(QDate(2025, 3, 4), QTime(10, 0));
    login.setDataMov(dia);
    dados.setDataEmissao(dia);
    // Both the entity's zero date and a null QDateTime must be refused with the same message.
    for (const QDateTime &vazia : {entidade::dataZero(), QDateTime()}) {
        try {
            login.setDataMov(vazia);
            ADD_FAILURE() << "empty movement date accepted";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("A data de movimentação não pode ficar em branco!"));
        }
        try {
            dados.setDataEmissao(vazia);
            ADD_FAILURE() << "empty issue date accepted";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("A data de emissão não pode ficar em branco!"));
        }
    }
    // Four refusals have run, and the dates stored before them must still be in place.
    EXPECT_EQ(login.DataMov(), dia);
    EXPECT_EQ(dados.DataEmissao(), dia);
}

TEST(DisponibilizaNFeTest, RegistersTheInterfaceTheRecordsAndTheErrorDetail)
{
    // Registration has to run before any of the registry lookups below.
    RegistraDisponibilizaNFe();
    const registro::Interface *i = registro::interfacePorNome(QStringLiteral("IDisponibilizaNFe"));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->espacoNomes, QStringLiteral("urn:UDisponibilizaNFeIntf-IDisponibilizaNFe"));
    EXPECT_EQ(i->codificacao, QStringLiteral("utf-8"));
    EXPECT_EQ(i->acaoDe(QStringLiteral("FSincronizaNFe")),
              QStringLiteral("urn:UDisponibilizaNFeIntf-IDisponibilizaNFe#FSincronizaNFe"));
    const registro::TipoRemotavel *dados =
        registro::tipoRemotavel(QStringLiteral("urn:ClassesDisponibilizaNFe"), QStringLiteral("TDadosNFe"));
    ASSERT_NE(dados, nullptr);
    // The kinds come before the properties whose checks depend on them.
    EXPECT_LT(dados->propriedades.indexOf(QStringLiteral("TipoSincNFe")),
              dados->propriedades.indexOf(QStringLiteral("Serie")));
    EXPECT_NE(
        registro::tipoRemotavel(QStringLiteral("urn:ClassesDisponibilizaNFe"), QStringLiteral("TLoginSinc")),
        nullptr);

    auto detalhe = registro::criaClasse(QStringLiteral("TDetalheErro"));
    ASSERT_NE(detalhe, nullptr);
    // The error detail goes through a JSON round trip. The output has its keys in alphabetical
    // order, because QJsonObject keeps its keys sorted.
    detalhe->DeJson(
        QJsonDocument::fromJson(R"({"nomeObjeto":"NFe","nomeCampo":"Serie","mensagem":"inválida"})")
            .object());
    EXPECT_EQ(QJsonDocument(detalhe->ParaJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"mensagem":"inválida","nomeCampo":"Serie","nomeObjeto":"NFe"})"));

    // RemoveDetalheErro unregisters only the error detail class; the interface is still registered
    // afterwards.
    RemoveDetalheErro();
    EXPECT_EQ(registro::criaClasse(QStringLiteral("TDetalheErro")), nullptr);
    EXPECT_NE(registro::interfacePorNome(QStringLiteral("IDisponibilizaNFe")), nullptr);
}

// Each instance takes the row's nome as its name, for example
// Regras/DadosNFeSetterTest.Serie…/CnpjEmpty style names.
INSTANTIATE_TEST_SUITE_P(Regras, DadosNFeSetterTest, ::testing::ValuesIn(kCasos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
