#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

// The printer models of a text-mode print job; the print settings store them by these names.
enum TPrinterName {
    pfPadraoIBM,
    pfDeskjet500,
    pfDeskjet600,
    pfRima,
    pfEpson9pinos,
    pfEmiliaPS,
    pfEpsonStylusC2,
    pfCanonBJC4000,
    pfEpson24pinos,
    pfBematech
};
// The stored name of a model ("pfEpson9pinos").
QString NomeDoModelo(TPrinterName Modelo);

// The page header: four title lines, left and right texts of lines 2 to 4, three column headers.
class THeaderData
{
public:
    int FirstPage = 1;
    bool PrintDateTime = true;
    bool PrintPageNumber = true;
    QString Title1, Title2, Title3, Title4;
    QString Right2, Left2, Right3, Left3, Right4, Left4;
    QString ColHeader1, ColHeader2, ColHeader3;
};

// Printing through the system's printer instead of the text port.
class TPrintWin
{
public:
    enum TOrientation { poPortrait, poLandscape };

    TPrintWin();
    bool PrintForWindows = false;
    const QFont &Font() const { return FFont; }
    void setFont(const QFont &Fonte) { FFont = Fonte; }
    qint16 LineSpace = 20;
    TOrientation Orientation = poPortrait;

private:
    QFont FFont;
};

// The settings of a text-mode print job and its page list. The print-choice dialog uses it to turn a
// typed page list into single pages; nothing here writes to a printer.
class TPrintFast : public QObject
{
    Q_OBJECT
public:
    using TNewPageEvent = std::function<void(QObject *Sender, int &NewPage)>;

    // A list expands to at most this many pages; a longer one is invalid.
    static constexpr int MaxPaginas = 10000;
    // Windows-1252 characters and their code page 850 codes, for a text-mode printer.
    static constexpr int TamanhoTabela = 43;

    explicit TPrintFast(QObject *Owner = nullptr);
    ~TPrintFast() override;

    // Paginas := the pages Texto names, each followed by ";"; empty when Texto is empty or invalid.
    void DefinePaginas(const QString &Texto);
    const QString &Paginas() const { return FPaginas; }
    // Appends the pages of one ";"-separated token to Resultado. False when the token is invalid: a
    // page that is not a whole number from 1 to the largest int, a range that runs backwards or a list
    // that goes over MaxPaginas. A range token that is not two numbers around its first "-" is dropped.
    static bool ExpandeIntervalo(const QString &Intervalo, QString &Resultado);

    const TNewPageEvent &OnBeforeNewPage() const { return FOnBeforeNewPage; }
    void setOnBeforeNewPage(TNewPageEvent Evento) { FOnBeforeNewPage = std::move(Evento); }
    bool PageHeader = true;
    int PageNumber = 0;
    int LineNumber = 0;
    TPrinterName PrinterName = pfEpson9pinos;
    THeaderData &HeaderData() const { return *FHeaderData; }
    void setHeaderData(std::unique_ptr<THeaderData> Dados);
    bool Preview = false;
    bool ForcarGuardarConteudo = false;
    bool UtilizarFastReport = false;
    bool GerarRelatorioMemoria = false;
    int QtLines = 60;
    int LinesHeader = 0;
    int LinesFooter = 0;
    int PageWidth = 80;
    QString PrinterPort;
    quint8 PRow() const { return quint8(LineNumber & 0xFF); }
    quint8 PCol() const { return FPCol; }
    TPrintWin &Windows() const { return *FWindows; }
    void setWindows(std::unique_ptr<TPrintWin> Windows);
    bool PrinterTermic = false;
    bool Paisagem = false;
    int Zoom = 0;
    double MargemSuperior = 0;

    QStringList &Conteudo() { return FConteudo; }
    // "filepage1.txt" in the current folder at the time of creation.
    const QString &ArquivoTrabalho() const { return FArquivoTrabalho; }
    const std::array<QChar, TamanhoTabela> &TabelaWindows() const { return FTabelaWindows; }
    const std::array<char, TamanhoTabela> &TabelaDos() const { return FTabelaDos; }

private:
    TNewPageEvent FOnBeforeNewPage;
    std::unique_ptr<THeaderData> FHeaderData;
    std::unique_ptr<TPrintWin> FWindows;
    quint8 FPCol = 0;
    QString FPaginas;
    QStringList FConteudo;
    QString FArquivoTrabalho;
    std::array<QChar, TamanhoTabela> FTabelaWindows{};
    std::array<char, TamanhoTabela> FTabelaDos{};
};
