#ifndef THERMALWIZVIEW_H
#define THERMALWIZVIEW_H

#include "wizardfileactions.h"
#include "wizardparam.h"
#include "wizardtoolrow.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <functional>

class LogicalOperator;
class QGridLayout;
class QLineEdit;
class QMessageBox;
class QScrollArea;
class QToolButton;
class QXmlStreamReader;
class ThermalGraph;
class WizardProblemLine;
class WizardWriteWatch;

// The motor wizard's window: a tool row (open, save, save as, write to the relay, the relay address, connect), the
// calculation's warning line, and the page built from the motor view description in a scroll area with the thermal
// curve beside the rows. Every row edit is stored by the model, then calculated and drawn again here. Info requests
// open the motor manual at the row's page. Closing hides it; it lives as long as the main window.
class ThermalWizView : public QDialog
{
    Q_OBJECT

public:
    using FileDialogKind = WizardFileActions::DialogKind;
    using FileChooser = WizardFileActions::Chooser;
    // Opens the written manual link; false when nothing could open it. Tests put one in place of the desktop's.
    using UrlOpener = std::function<bool(const QUrl &url)>;

    static const char *const RedirectResource;
    static const char *const ManualFile;

    explicit ThermalWizView(QWidget *parent = nullptr);
    ~ThermalWizView() override;

    // The model's map; not owned. Set once before loadView.
    void setParameters(QMap<QString, WizardParam> *params) { m_params = params; }
    QMap<QString, WizardParam> *parameters() const { return m_params; }
    // Builds the page from the description at `path`, once, then places the curve, calculates and draws. A fault
    // in the description ends the program (WizardViewLoader); false when a test's fault handler returned instead,
    // and then nothing is calculated or drawn.
    bool loadView(const QString &path);
    QSharedPointer<LogicalOperator> parseVisibility(QXmlStreamReader &xml);

    void setIp(const QString &ip);
    // 1 online; anything else offline.
    void setOnlineMode(int mode);

    // The tool row.
    void openFile();
    void saveFile();
    void saveFileAs();
    void connectClicked();
    void writeClicked();

    // The model's answers.
    void fileOpened();
    void fileSaved();

    // A value the user typed or chose since the last file was opened or saved.
    void markModified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    // The program is about to end: with unsaved edits the user is asked to save, discard or stay (the
    // answer as a QMessageBox button; tests set `exitQuestion`). True when the program may end.
    bool confirmExit();
    std::function<int()> exitQuestion;
    void showError(const QString &message);

    // The device link's completion of the write: true when the relay took every value.
    void valuesWritten(bool success = true);
    // What the relay refused of the write that is out (before its completion).
    void writeRefused(const QStringList &names, const QStringList &values);
    // The write could not go out at all (no relay connected, ...).
    void writeFailed(const QString &reason);

    // Writes "redirect.html" into the work directory, leading to the manual beside the program at the anchor
    // "pf" + `page`, and opens it with the desktop's handler.
    void openManual(const QString &page);
    // Emits the nine calculated values to the model and shows what could not be computed.
    void calculateValues();
    // Draws every curve again from the model's values.
    void updateGraph();

    // The folder as the manual link holds it: a file URL, percent-encoded so that it is safe in every part of the
    // page (attribute, text and script), and HTML-escaped.
    static QString manualFolderUrl(const QString &folder);

    void setFileChooser(FileChooser chooser) { m_files.setChooser(std::move(chooser)); }
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // What tests and the main window read.
    int fileKnown() const { return m_files.fileKnown(); }
    QString requestedFile() const { return m_files.requestedFile(); }
    QString currentFile() const { return m_files.currentFile(); }
    int onlineMode() const { return m_onlineMode; }
    QGridLayout *grid() const { return m_grid; }
    ThermalGraph *graph() const { return m_graph; }
    QToolButton *openButton() const { return m_tools.openButton; }
    QToolButton *saveButton() const { return m_tools.saveButton; }
    QToolButton *saveAsButton() const { return m_tools.saveAsButton; }
    QToolButton *connectButton() const { return m_tools.connectButton; }
    QToolButton *writeButton() const { return m_tools.writeButton; }
    QLineEdit *addressField() const { return m_tools.addressField; }
    WizardProblemLine *problemLine() const { return m_problemLine; }
    WizardWriteWatch *writeWatch() const { return m_writeWatch; }
    // The last message box, while it is open.
    QMessageBox *message() const;

signals:
    void updateItems();
    void dataChanged(QString param_name, QString new_value);
    void openRequested(QString filename);
    void saveRequested(QString filename);
    void connectRequested(QString ip);
    void disconnectRequested();
    void writeToRelayRequested();

protected:
    // The first time the window shows, it takes the size its page asks for, within the screen.
    void showEvent(QShowEvent *event) override;

private:
    void showMessage(int icon, const QString &title, const QString &text);
    void writeSucceeded();
    void writeEnded(const QString &message);

    QMap<QString, WizardParam> *m_params = nullptr;
    QGridLayout *m_grid = nullptr;
    ThermalGraph *m_graph = nullptr;
    WizardToolRow m_tools;
    int m_onlineMode = 0;

    QScrollArea *m_scrollArea = nullptr;
    WizardProblemLine *m_problemLine = nullptr;
    WizardWriteWatch *m_writeWatch = nullptr;
    QPointer<QMessageBox> m_message;
    WizardFileActions m_files;
    UrlOpener m_urlOpener;
    bool m_fittedToPage = false;
    bool m_modified = false;
};

#endif // THERMALWIZVIEW_H
