/*
 * Gathers stateless static helpers for the framework. The padding helpers forward to the global
 * functions of the same name. The rest cover an internet check that can raise an error, copying
 * embedded resources to disk, title-click sorting of a data-set grid, and zip extraction under the
 * configured limits.
 */
#include "framework/TFuncoes.h"

#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/os/Archive.h"
#include "platform/os/InternetState.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/SafeWrite.h"

#include <QDir>
#include <QFile>

QString TFuncoes::AlinhaDireita(const QString &Texto, int Tamanho)
{
    return ::AlinhaDireita(Texto, Tamanho);
}

QString TFuncoes::Espacos(int Quantidade)
{
    return ::Espacos(Quantidade);
}

QString TFuncoes::ZerosEsquerda(const QString &Texto, int Tamanho)
{
    return ::ZerosEsquerda(Texto, Tamanho);
}

bool TFuncoes::VerificaInternet(bool GeraErro)
{
    if (os::InternetState::current().isConnected())
        return true;
    // Builds a three-line message split by CR, with 13 blanks padding the end of the first line.
    if (GeraErro)
        throw rtl::Exception(QStringLiteral("Não foi encontrada conexão com a internet!") +
                             QString(13, QLatin1Char(' ')) + QLatin1Char('\r') +
                             QStringLiteral("Verifique as configurações de seus adaptadores de rede ") +
                             QLatin1Char('\r') + QStringLiteral("ou seu provedor de acesso à internet."));
    return false;
}

QVariant TFuncoes::IIf(bool Condicao, const QVariant &ValorSim, const QVariant &ValorNao)
{
    return Condicao ? ValorSim : ValorNao;
}

void TFuncoes::ExtraiRecurso(const QString &Recurso, const QString &Arquivo, const QString &Diretorio,
                             int Tipo)
{
    static const char *const tipos[] = {"TEXT", "EXEFILE", "DLLFILE"};
    const QString pasta = Diretorio.isEmpty() ? rtl::programDir() : Diretorio;
    // An existing file, matched whatever the case of its name, is kept as it is. This check runs
    // before the Tipo check, so with an existing file even an out-of-range Tipo returns quietly.
    if (!rtl::findFileNoCase(pasta, Arquivo).isEmpty())
        return;
    // Guards the index into tipos. An out-of-range Tipo writes nothing and raises nothing.
    if (Tipo < 0 || Tipo > 2)
        return;

    // Example: Tipo 1 with Recurso "X" opens ":/recursos/EXEFILE/X".
    QFile recurso(QStringLiteral(":/recursos/%1/%2").arg(QLatin1String(tipos[Tipo]), Recurso));
    if (!recurso.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Recurso %1 não encontrado.").arg(Recurso));
    const QByteArray dados = recurso.readAll();

    const QString destino = QDir(pasta).filePath(Arquivo);
    // A false result from the atomic write becomes an exception that names the target with native
    // separators.
    if (!rtl::writeFileAtomically(destino, dados))
        throw rtl::Exception(
            QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(destino)));
}

void TFuncoes::OrdenaColunaGrid(QAbstractItemModel *Modelo, int Coluna, db::DataSet *DataSet,
                                const QString &Prefixo)
{
    if (!DataSet || !DataSet->isActive())
        return;
    auto *modelo = qobject_cast<db::DataSetModel *>(Modelo);
    db::Field *campo = modelo ? modelo->fieldAt(Coluna) : nullptr;
    // Only a db::DataSetModel exposes fields. Any other model, a column without a field, or a
    // model with no data set leaves the order as it is. The sort is applied to the model's own
    // data set; the DataSet argument only gates the call.
    if (!campo || !modelo->dataSet())
        return;
    db::DataSet *dados = modelo->dataSet();
    const QString nome = Prefixo + campo->name();
    // Index field names equal to the column's name mean its ascending order is on; the descending
    // order (the "<NAME>_INV" index) replaces the index field names, so a third click is ascending again.
    const QList<db::SortKey> ordem = dados->sortKeys();
    // Example: after a first click the keys are [NAME asc], so the second click sets [NAME desc].
    // Any other state, including [NAME desc] or several keys, sets NAME ascending.
    const bool ascendente = ordem.size() == 1 && ordem.first().field == nome && !ordem.first().descending;
    if (!ascendente)
        dados->setIndexFieldNames(nome);
    else
        dados->setSortKeys({db::SortKey{nome, true}});
    // Puts the cursor back on the first record after the order changes.
    dados->first();
}

void TFuncoes::DescompactaZip(const QString &ArquivoZip, const QString &Destino, const QString &Filtro)
{
    // Passes the configured decompression limits on to os::extractZip.
    os::extractZip(ArquivoZip, Destino, Filtro, Configuracao::instancia().limitesDescompactacao());
}
