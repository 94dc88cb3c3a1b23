#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <functional>

class QCheckBox;
class QPushButton;

// The browser of the notices: shows pages of the program's own resources only and follows no link.
class NavegadorAvisos : public QTextBrowser
{
    Q_OBJECT
public:
    explicit NavegadorAvisos(QWidget *parent = nullptr);

    // Shows the page of a "res://" address of this program; an empty page for any other address.
    void Navega(const QString &Endereco);

    QVariant loadResource(int type, const QUrl &name) override;
};

// A notice of the program's resources in a window of its own. The user may have to confirm that he
// read it (the check box), and the confirmation may need the administrator's release; a confirmed
// notice is recorded in the action log so that the caller stops showing it.
class TfHTMLView : public QDialog
{
    Q_OBJECT
public:
    // The log key under which a released acknowledgement is recorded.
    static inline const QString kChaveLiberacao = QStringLiteral("NT2019001");

    TfHTMLView(bool MostraCiencia, bool ExigeLiberacao, QWidget *parent = nullptr);
    ~TfHTMLView() override;

    // Shows the page modally and frees the window. Closed with OK and with a log key: one action-log
    // row under that key. An error of the action log is raised after the window went.
    static void Exibir(const QString &Pagina, bool MostraCiencia, bool ExigeLiberacao,
                       const QString &ChaveLog);

    // The administrator's release asked by a confirmation that needs it: true when released, the
    // approver's name in `Aprovador`. Unset: never released.
    static std::function<bool(QWidget *Pai, QString &Aprovador)> &PedeLiberacao();

    NavegadorAvisos *WebBrowser1() const { return FWebBrowser1; }
    QPushButton *btnOk() const { return FbtnOk; }
    QCheckBox *chkCiencia() const { return FchkCiencia; }
    bool ExigeLiberacao() const { return FExigeLiberacao; }

    void Navega(const QString &Pagina);
    void btnOkClick();
    // Closing without OK is refused while the notice must be confirmed without a release.
    void done(int r) override;

    // "Registrado ciência de informação para " + caption + " através do login de usuário: " + user.
    QString ObservacaoCiencia() const;

private:
    void WebBrowser1TitleChange();

    NavegadorAvisos *FWebBrowser1 = nullptr;
    QPushButton *FbtnOk = nullptr;
    QCheckBox *FchkCiencia = nullptr;
    bool FExigeLiberacao = false;
};

// The notice window while it exists.
extern TfHTMLView *fHTMLView;
