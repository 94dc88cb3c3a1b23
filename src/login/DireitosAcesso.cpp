/*
 * Decides a user's access level per menu option for one system and records the levels of released
 * menu items. ReabreAcessos loads the access rows for CodSistema and Nivel searches them, with
 * full access short-circuiting to "3". AvaliaFolha turns one menu item into a decision and,
 * through Grava, writes the levels of the forms named in its hint into the optional TabelaAcessos
 * and the session. The user dataset is held by reference from its owner, and its current row
 * supplies the Alfa test.
 */
#include "login/DireitosAcesso.h"

#include "framework/Configuracao.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Trim.h"

DireitosAcesso::DireitosAcesso(db::Connection *Conexao, const db::DataSet &CadUsua)
    : FConexao(Conexao), FCadUsua(CadUsua), FAcessos(std::make_unique<db::SqlQuery>(Conexao))
{
    FAcessos->setObjectName(QStringLiteral("Acessos"));
    FAcessos->setSql(QStringLiteral("select * from Acessos where SistemaC = :PSistema"));
}

DireitosAcesso::~DireitosAcesso() = default;

void DireitosAcesso::ReabreAcessos()
{
    FAcessos->close();
    FAcessos->paramByName(QStringLiteral("PSistema")).setAsString(CodSistema);
    FAcessos->open();
}

bool DireitosAcesso::AcessoTotal()
{
    // Full access comes from the name MESTRE or ADMIN, from the row's Alfa equal to the configured
    // code, or from the module type; an empty configured code is never compared.
    const QString usuario = rtl::trim(FUsuario);
    if (usuario == QLatin1String("MESTRE") || usuario == QLatin1String("ADMIN"))
        return true;
    const QString codigo = Configuracao::instancia().codigoAcessoTotal();
    if (!codigo.isEmpty() && FCadUsua.fieldByName(QStringLiteral("Alfa")).asString() == codigo)
        return true;
    return FTipoAcessoModulo() == 1;
}

int DireitosAcesso::FTipoAcessoModulo()
{
    return TipoAcessoModulo(FConexao, FUsuario, CodSistema);
}

bool DireitosAcesso::FAcessoTotalBoletoQel(db::ConnectionBase &CnQuorian, const QString &Usuario,
                                           const QString &Sistema)
{
    db::SqlQuery q(&CnQuorian);
    q.setSql(QStringLiteral("SELECT ACESSOS.NIVELACESS FROM ACESSOS WHERE ACESSOS.USUARIO = :PUSUARIO AND "
                            "ACESSOS.SISTEMAC = :PSISTEMA AND ACESSOS.OPCAOMENU = \"FBOLQEL\""));
    q.paramByName(QStringLiteral("PUSUARIO")).setAsString(Usuario);
    q.paramByName(QStringLiteral("PSISTEMA")).setAsString(Sistema);
    q.open();
    // A row for this option decides alone and is true only for the level text "3"; without a row,
    // the module type decides.
    if (!q.isEmpty())
        return q.fieldByName(QStringLiteral("NIVELACESS")).asString() == QLatin1String("3");
    return TipoAcessoModulo(&CnQuorian, Usuario, Sistema) != 2;
}

QString DireitosAcesso::Nivel(const QString &OpcaoMenu)
{
    if (AcessoTotal())
        return QStringLiteral("3");
    // Locates by user, system and option together; only the first character of the stored level is
    // returned, and no row gives a null string.
    if (FAcessos->locate(QStringLiteral("Usuario;Sistemac;OpcaoMenu"), {FUsuario, CodSistema, OpcaoMenu}))
        return FAcessos->fieldByName(QStringLiteral("NivelAcess")).asString().left(1);
    return QString();
}

void DireitosAcesso::EsvaziaTabelaAcessos()
{
    // Without TabelaAcessos nothing is emptied.
    if (TabelaAcessos)
        TabelaAcessos->emptyDataSet();
}

void DireitosAcesso::LimpaNiveis()
{
    TSessao::getInstancia()->limpaNiveisAcesso();
}

DecisaoItem DireitosAcesso::AvaliaFolha(const ItemMenu &Item)
{
    DecisaoItem d;
    const QString nome = Item.nome.toUpper();
    const QString nivel = Nivel(nome);
    // An item with no level, or level "0", is neither released nor in error.
    if (nivel.isEmpty() || nivel == QLatin1String("0"))
        return d;
    // A fault of the menu's design: the item named, then the program ends.
    auto malFeito = [&](const QString &problema) {
        d.erro = MensagemLogin::caixa(QStringLiteral("O item de menu ") + nome + QStringLiteral(": ") +
                                          Item.legenda + problema,
                                      QStringLiteral("Informação"), msg::Icone::Erro);
        return d;
    };
    // The name is uppercased before the length test, so any nine-character name fails whatever its
    // case.
    if (nome.size() > 8)
        return malFeito(
            QStringLiteral(" possui mais de 8 caracteres.\rAltere esse item para iniciar o sistema."));
    // A separator opens no form: it records nothing, whatever its hint.
    if (Item.legenda == QLatin1String("-"))
        return d;
    if (Item.hint.isEmpty())
        return malFeito(
            QStringLiteral(" Está sem o hint definido.\r Preencha o campo hint com o nome do form."));
    if (Item.hint != HintSair) {
        // Example: hint "FCLI;FFOR" records FCLI at the item's level, then FFOR unless
        // TabelaAcessos already has a FORM row for it; a hint without ';' records just that form.
        // A HintSair item is released without recording anything.
        QStringList formularios = Item.hint.split(QLatin1Char(';'));
        const QString ultimo = formularios.takeLast().toUpper();
        for (const QString &form : std::as_const(formularios))
            Grava(form.toUpper(), nivel);
        if (!TabelaAcessos || !TabelaAcessos->locate(QStringLiteral("FORM"), ultimo))
            Grava(ultimo, nivel);
    }
    d.liberado = true;
    return d;
}

void DireitosAcesso::Grava(const QString &Form, const QString &Nivel)
{
    // Without TabelaAcessos, only the session receives the level.
    if (TabelaAcessos) {
        TabelaAcessos->append();
        TabelaAcessos->fieldByName(QStringLiteral("FORM")).setAsString(Form);
        TabelaAcessos->fieldByName(QStringLiteral("NIVEL")).setAsString(Nivel);
        TabelaAcessos->post();
    }
    TSessao::getInstancia()->setNivelAcesso(Nivel, Form);
}
