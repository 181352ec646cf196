#ifndef GENWIZVIEW_H
#define GENWIZVIEW_H

#include "wizard/wizardparam.h"

#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class LogicalOperator;
class PqDiagram;
class ProtectionView;
class QGraphicsScene;
class QGraphicsView;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStateMachine;
class QToolButton;
class WizardDiagramItem;
class WizardGroup;
class WizardItem;
class WizardProblemLine;
class WizardWriteWatch;
class Z1Diagram;

// The generator wizard's window: a tool row (open, save, save as, write to the relay, the relay address,
// connect), the calculation's warning line and, in a scroll area, the page: the two groups of plant data, the
// plant schematic with its values and the protection column, and the P-Q and impedance diagrams. It reads the
// model's map and reports every change by dataChanged; it keeps the current file and whether there are unsaved
// changes, asks before closing with unsaved changes, and plays an animation while the settings go to the relay,
// ending it with the write's outcome, when the window closes, when the link drops and after a guard time-out.
// Closing hides it; it lives as long as the main window.
class QScrollArea;

class GenWizView : public QDialog
{
    Q_OBJECT

public:
    enum FileDialogKind { OpenDialog, SaveDialog };
    // Picks a wizard file name; empty for cancelled. Tests put one in place of the file dialogs.
    using FileChooser = std::function<QString(FileDialogKind kind)>;

    static constexpr int WriteDelayMs = 4000;
    static constexpr int FrameCount = 47;

    explicit GenWizView(QWidget *parent = nullptr);
    ~GenWizView() override;

    // The model's map; not owned. Set once before buildView.
    void setParameters(QMap<QString, WizardParam> *params) { parameters = params; }
    // Builds the page, once.
    void buildView();
    // The tree of a visibility expression; null for a text without comparisons. A fault in an expression (a
    // name the map lacks) is a fault of the program and ends it.
    QSharedPointer<LogicalOperator> parseCondition(const QString &text);
    QSharedPointer<LogicalOperator> parseAndChain(
        const QString &text, const QSharedPointer<LogicalOperator> &current, int groupCount);
    QSharedPointer<LogicalOperator> parseOrOperand(const QSharedPointer<LogicalOperator> &left, const QString &text);

    void setOnlineMode(int mode);
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // The program is about to end: with unsaved edits the user is asked to save, discard or stay (the
    // answer as a QMessageBox button; tests set `exitQuestion`). True when the program may end.
    bool confirmExit();
    std::function<int()> exitQuestion;
    // How long the window waits between the Write click and the request; tests shorten it.
    void setWriteDelayMs(int ms) { m_writeDelay.setInterval(ms); }

    // What tests and the main window read.
    QGridLayout *grid() const { return itemGrid; }
    QGraphicsView *schematic() const { return schematicView; }
    QGraphicsView *pqDiagramView() const { return pqView; }
    QGraphicsView *zoneDiagramView() const { return zoneView; }
    QToolButton *openFileButton() const { return openButton; }
    QToolButton *saveFileButton() const { return saveButton; }
    QToolButton *saveFileAsButton() const { return saveAsButton; }
    QToolButton *writeValuesButton() const { return writeButton; }
    QToolButton *connectionButton() const { return connectButton; }
    QLineEdit *addressField() const { return ipEdit; }
    QPushButton *protectionToggle() const { return protectionButton; }
    WizardProblemLine *problemLine() const { return m_problemLine; }
    WizardWriteWatch *writeWatch() const { return m_writeWatch; }
    const QVector<WizardGroup *> &groups() const { return m_groups; }
    const QVector<WizardItem *> &groupItems() const { return m_items; }
    const QVector<WizardDiagramItem *> &layers() const { return m_layers; }
    // The outermost widget of each value place, in the order of creation.
    const QVector<QWidget *> &places() const { return m_places; }
    ProtectionView *protectionView() const { return m_protection; }
    PqDiagram *pqDiagram() const { return m_pqDiagram; }
    Z1Diagram *zoneDiagram() const { return m_zoneDiagram; }
    QString currentFile() const { return fileName; }
    QString chosenFile() const { return pendingFileName; }
    int fileState() const { return fileKnown; }
    bool isModified() const { return modified; }
    bool closesAfterSave() const { return closeAfterSave; }
    int quitAnswerCode() const { return quitAnswer; }
    int onlineState() const { return onlineMode; }
    QLabel *writeAnimationLabel() { return &animationLabel; }
    QStateMachine *writeAnimation() const { return animationMachine; }
    const QTimer &frameTimer() const { return m_frameTimer; }
    const QTimer &writeDelayTimer() const { return m_writeDelay; }
    // The resource name of the picture the animation shows last.
    QString animationPicture() const { return m_animationPicture; }
    // The message box of the write's outcome or refusal, while it is open.
    QMessageBox *writeMessage() const { return m_writeMessage.data(); }

signals:
    void dataChanged(QString param_name, QString new_value);
    void updateItems();
    void openRequest(QString filename);
    void saveRequest(QString filename);
    void writeToRelayRequest();
    void connectRequest(QString ip);
    void disconnectRequest();
    void writeFinished();
    void endAnimation();

public slots:
    void updateView();
    void openFile();
    bool saveFile();
    void saveFileAs();
    void writeClicked();
    void connectClicked();
    void dataModified();
    void fileOpened();
    void fileSaved();
    void quitResult(int result);
    void showError(QString msg);
    void protectionToggled(bool toggle);
    void setIp(QString ip);
    // The device link's completion of the write: true when the relay took every value.
    void valuesWritten(bool success = true);
    void showInfo(int index);
    // What the relay refused of the write that is out (before its completion).
    void writeRefused(const QStringList &names, const QStringList &values);
    // The write could not go out at all (no relay connected, ...).
    void writeFailed(const QString &reason);
    // The calculation's problems; while `blocksWrite`, Write is refused with them.
    void setCalculationProblems(const QStringList &problems, bool blocksWrite);

protected:
    // The first time the window shows, it takes the size its page asks for, within the screen.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildAnimation();
    QString chooseFile(FileDialogKind kind);
    void sendWrite();
    // Ends the animation wherever it stands and drops a request not yet sent.
    void stopWrite();
    void writeSucceeded();
    void writeEnded(const QString &message);
    void showWriteMessage(const QString &text);
    WizardParam *param(const char *name) const;
    QString optionText(const char *name) const;

    QMap<QString, WizardParam> *parameters = nullptr;
    QGridLayout *itemGrid = nullptr;
    QGraphicsView *schematicView = nullptr;
    QGraphicsView *pqView = nullptr;
    QGraphicsView *zoneView = nullptr;
    QToolButton *openButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *saveAsButton = nullptr;
    QToolButton *writeButton = nullptr;
    QToolButton *connectButton = nullptr;
    QLineEdit *ipEdit = nullptr;
    QPushButton *protectionButton = nullptr;
    QString pendingFileName;
    QString fileName;
    qint32 fileKnown = 0;
    bool modified = false;
    bool closeAfterSave = false;
    qint32 quitAnswer = 0;
    qint32 onlineMode = 0;
    QLabel animationLabel;
    QStateMachine *animationMachine = nullptr;

    QTimer m_frameTimer;
    QTimer m_writeDelay;
    QString m_animationPicture;
    WizardProblemLine *m_problemLine = nullptr;
    WizardWriteWatch *m_writeWatch = nullptr;
    QPointer<QMessageBox> m_writeMessage;
    FileChooser m_fileChooser;
    QVector<WizardGroup *> m_groups;
    QVector<WizardItem *> m_items;
    QVector<WizardDiagramItem *> m_layers;
    QVector<QWidget *> m_places;
    ProtectionView *m_protection = nullptr;
    PqDiagram *m_pqDiagram = nullptr;
    Z1Diagram *m_zoneDiagram = nullptr;
    bool m_built = false;
    bool m_fittedToPage = false;
    QScrollArea *m_pageScroll = nullptr;
};

#endif // GENWIZVIEW_H
