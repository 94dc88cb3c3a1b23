#pragma once

#include "BaseErp.h"

#include "framework/funcoes.h"
#include "framework/print/AmbienteImpressao.h"
#include "framework/print/ConsultasImpressao.h"
#include "framework/print/TDadosConfigImp.h"
#include "platform/db/SqlQuery.h"

#include <QString>
#include <memory>

// A fixture database with the main window's pieces that the print dialogs use: CnQuorian, DbQuorian
// and the settings queries RelatorP and RlPadrao on DbQuorian (as the main window makes them). The
// system code is "CRV", the logged branch "01".
class BaseImpressao
{
public:
    explicit BaseImpressao(const FixtureDb::Options &opcoes = FixtureDb::Options())
        : erp(opcoes, QStringLiteral("DbQuorian"))
    {
        CodSistema = QStringLiteral("CRV");
        limpaSaidas();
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
        insere(QStringLiteral("RELATORP"),
               {{QStringLiteral("SISTEMA"), QStringLiteral("CRV")},
                {QStringLiteral("OPCAOMENU"), Opcao},
                {QStringLiteral("CONFIGLOCAL"), ConfigLocal},
                {QStringLiteral("NUMERORELATORIO"), QStringLiteral("0")}},
               Linhas, Cabecalho, Rodape, Porta, Impressora, Compressao,
               {QStringLiteral("NEGRITO"), QStringLiteral("EXPANDIDO"), QStringLiteral("XL_P"),
                QStringLiteral("ESTILOWINDOWS"), QStringLiteral("PAISAGEM")},
               Marcas);
    }

    // An RLPADRAO row; Marcas holds "V" or "F" for NEGRITO, EXPANDIDO, XL_P.
    void padrao(const QString &Opcao, int Linhas, int Cabecalho, int Rodape, const QString &Porta,
                const QString &Impressora, const QString &Compressao, const QString &Marcas)
    {
        insere(QStringLiteral("RLPADRAO"),
               {{QStringLiteral("SISTEMA"), QStringLiteral("CRV")}, {QStringLiteral("OPCAOMENU"), Opcao}},
               Linhas, Cabecalho, Rodape, Porta, Impressora, Compressao,
               {QStringLiteral("NEGRITO"), QStringLiteral("EXPANDIDO"), QStringLiteral("XL_P")}, Marcas);
    }

    // The stored rows: OPCAOMENU, CONFIGLOCAL and every setting, ordered by key and computer.
    QString linhas()
    {
        return erp.linhas(
            QStringLiteral("SELECT OPCAOMENU, CONFIGLOCAL, NUMERORELATORIO, TAMANHOFORM, "
                           "LINHASCABECALHO, LINHASRODAPE, PORTA, IMPRESSORA, COMPRESSAO, NEGRITO, "
                           "EXPANDIDO, XL_P, ESTILOWINDOWS, PAISAGEM FROM RELATORP "
                           "ORDER BY OPCAOMENU, CONFIGLOCAL"));
    }

    BaseErp erp;
    ConsultasImpressao consultas{&erp.dbQuorian()};
    db::SqlQuery &relatorP = consultas.RelatorP();
    db::SqlQuery &rlPadrao = consultas.RlPadrao();

private:
    // One row of a settings table: the key columns, the three numbers, port, model, pitch, and each
    // yes/no column with its letter from Marcas.
    void insere(const QString &Tabela, QList<std::pair<QString, QVariant>> Valores, int Linhas, int Cabecalho,
                int Rodape, const QString &Porta, const QString &Impressora, const QString &Compressao,
                const QStringList &ColunasMarcas, const QString &Marcas)
    {
        Valores << std::pair<QString, QVariant>{QStringLiteral("TAMANHOFORM"), Linhas}
                << std::pair<QString, QVariant>{QStringLiteral("LINHASCABECALHO"), Cabecalho}
                << std::pair<QString, QVariant>{QStringLiteral("LINHASRODAPE"), Rodape}
                << std::pair<QString, QVariant>{QStringLiteral("PORTA"), Porta}
                << std::pair<QString, QVariant>{QStringLiteral("IMPRESSORA"), Impressora}
                << std::pair<QString, QVariant>{QStringLiteral("COMPRESSAO"), Compressao};
        for (int i = 0; i < ColunasMarcas.size(); ++i)
            Valores << std::pair<QString, QVariant>{ColunasMarcas[i], Marcas.mid(i, 1)};
        QStringList colunas, marcadores;
        db::Params parametros;
        for (const auto &[coluna, valor] : Valores) {
            colunas << coluna;
            marcadores << QLatin1Char(':') + coluna;
            parametros.add(coluna, valor);
        }
        erp.conexao().execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Tabela, colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
            parametros);
    }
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
