#pragma once

#include "BaseErp.h"

#include "framework/funcoes.h"
#include "framework/print/AmbienteImpressao.h"
#include "framework/print/TDadosConfigImp.h"
#include "platform/db/SqlQuery.h"

#include <QString>
#include <memory>

// A fixture database with the main window's pieces that the print dialogs use: CnQuorian, DbQuorian
// and the settings queries RelatorP and RlPadrao on DbQuorian. The system code is "CRV", the logged
// branch "01".
class BaseImpressao
{
public:
    explicit BaseImpressao(const FixtureDb::Options &opcoes = FixtureDb::Options())
        : erp(opcoes, QStringLiteral("DbQuorian"))
    {
        CodSistema = QStringLiteral("CRV");
        limpaSaidas();
        relatorP.setConnection(&erp.dbQuorian());
        relatorP.setSql(QStringLiteral("select * from RelatorP where Sistema = :Sistema and "
                                       "OpcaoMenu = :OpcaoMenu and ConfigLocal = :ConfigLocal"));
        rlPadrao.setConnection(&erp.dbQuorian());
        rlPadrao.setSql(QStringLiteral("select * from RlPadrao"));
    }
    ~BaseImpressao()
    {
        CodSistema.clear();
        limpaSaidas();
    }

    RecordingPresenter &mensagens() { return erp.mensagens; }

    // The fixture with the demo data.
    static FixtureDb::Options comDemo()
    {
        FixtureDb::Options o;
        o.scripts << QStringLiteral("demo_data.sql");
        return o;
    }

    static void limpaSaidas()
    {
        OpcaoImpressao.clear();
        PaginasImpressao.clear();
        ArquivoImpressao.clear();
        ImprimeTodasPaginas = false;
        ImprimeArquivoSalvo = false;
        TDadosConfigImp::LimpaVetor();
    }

    TAmbienteImpressao ambiente()
    {
        TAmbienteImpressao a;
        a.CnQuorian = &erp.cnQuorian();
        a.DbQuorian = &erp.dbQuorian();
        a.RelatorP = &relatorP;
        a.RlPadrao = &rlPadrao;
        return a;
    }

    // No settings and no defaults.
    void esvazia()
    {
        erp.executa(QStringLiteral("DELETE FROM RELATORP"));
        erp.executa(QStringLiteral("DELETE FROM RLPADRAO"));
    }

    // A RELATORP row; Marcas holds "V" or "F" for NEGRITO, EXPANDIDO, XL_P, ESTILOWINDOWS, PAISAGEM.
    void configuracao(const QString &Opcao, const QString &ConfigLocal, int Linhas, int Cabecalho, int Rodape,
                      const QString &Porta, const QString &Impressora, const QString &Compressao,
                      const QString &Marcas)
    {
        erp.conexao().execute(
            QStringLiteral("INSERT INTO RELATORP (SISTEMA, OPCAOMENU, CONFIGLOCAL, NUMERORELATORIO, TAMANHOFORM, "
                           "LINHASCABECALHO, LINHASRODAPE, PORTA, IMPRESSORA, COMPRESSAO, NEGRITO, EXPANDIDO, XL_P, "
                           "ESTILOWINDOWS, PAISAGEM) VALUES ('CRV', :O, :C, '0', :L, :CB, :R, :P, :I, :CP, :M1, :M2, "
                           ":M3, :M4, :M5)"),
            {{QStringLiteral("O"), Opcao},
             {QStringLiteral("C"), ConfigLocal},
             {QStringLiteral("L"), Linhas},
             {QStringLiteral("CB"), Cabecalho},
             {QStringLiteral("R"), Rodape},
             {QStringLiteral("P"), Porta},
             {QStringLiteral("I"), Impressora},
             {QStringLiteral("CP"), Compressao},
             {QStringLiteral("M1"), Marcas.mid(0, 1)},
             {QStringLiteral("M2"), Marcas.mid(1, 1)},
             {QStringLiteral("M3"), Marcas.mid(2, 1)},
             {QStringLiteral("M4"), Marcas.mid(3, 1)},
             {QStringLiteral("M5"), Marcas.mid(4, 1)}});
    }

    // An RLPADRAO row; Marcas holds "V" or "F" for NEGRITO, EXPANDIDO, XL_P.
    void padrao(const QString &Opcao, int Linhas, int Cabecalho, int Rodape, const QString &Porta,
                const QString &Impressora, const QString &Compressao, const QString &Marcas)
    {
        erp.conexao().execute(
            QStringLiteral("INSERT INTO RLPADRAO (SISTEMA, OPCAOMENU, TAMANHOFORM, LINHASCABECALHO, LINHASRODAPE, "
                           "PORTA, IMPRESSORA, COMPRESSAO, NEGRITO, EXPANDIDO, XL_P) VALUES ('CRV', :O, :L, :CB, :R, "
                           ":P, :I, :CP, :M1, :M2, :M3)"),
            {{QStringLiteral("O"), Opcao},
             {QStringLiteral("L"), Linhas},
             {QStringLiteral("CB"), Cabecalho},
             {QStringLiteral("R"), Rodape},
             {QStringLiteral("P"), Porta},
             {QStringLiteral("I"), Impressora},
             {QStringLiteral("CP"), Compressao},
             {QStringLiteral("M1"), Marcas.mid(0, 1)},
             {QStringLiteral("M2"), Marcas.mid(1, 1)},
             {QStringLiteral("M3"), Marcas.mid(2, 1)}});
    }

    // The stored rows: OPCAOMENU, CONFIGLOCAL and every setting, ordered by key and computer.
    QString linhas()
    {
        return erp.linhas(QStringLiteral("SELECT OPCAOMENU, CONFIGLOCAL, NUMERORELATORIO, TAMANHOFORM, "
                                         "LINHASCABECALHO, LINHASRODAPE, PORTA, IMPRESSORA, COMPRESSAO, NEGRITO, "
                                         "EXPANDIDO, XL_P, ESTILOWINDOWS, PAISAGEM FROM RELATORP "
                                         "ORDER BY OPCAOMENU, CONFIGLOCAL"));
    }

    BaseErp erp;
    db::SqlQuery relatorP;
    db::SqlQuery rlPadrao;
};

// The values of the settings dialog in one line: lines, top, bottom, model, port entry and text,
// pitch, the five boxes (V ticked, - not), "Configuração Local" ticked and enabled.
inline QString resumo(const TValoresConfigImp &v)
{
    auto m = [](bool b) { return b ? QLatin1Char('V') : QLatin1Char('-'); };
    return QStringLiteral("%1|%2|%3|imp%4|porta%5:%6|comp%7|%8%9%10%11%12|local%13%14")
        .arg(v.Linhas)
        .arg(v.Cabecalho)
        .arg(v.Rodape)
        .arg(v.IndiceImpressora)
        .arg(v.IndicePorta)
        .arg(v.TextoPorta)
        .arg(v.IndiceCompressao)
        .arg(m(v.Negrito))
        .arg(m(v.Expandido))
        .arg(m(v.OitoLinhas))
        .arg(m(v.ImpWindows))
        .arg(m(v.Paisagem))
        .arg(m(v.Local))
        .arg(m(v.LocalHabilitado));
}
