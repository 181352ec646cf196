#ifndef GENWIZVIEW_H
#define GENWIZVIEW_H

#include "wizard/wizardfileactions.h"
#include "wizard/wizardparam.h"
#include "wizard/wizardtoolrow.h"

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
    using FileDialogKind = WizardFileActions::DialogKind;
    using FileChooser = WizardFileActions::Chooser;

    static constexpr int WriteDelayMs = 4000;
    static constexpr int FrameCount = 47;

    explicit GenWizView(QWidget *parent = nullptr);
    ~GenWizView() override;

    // The model's map; not owned. Set once before buildView.
    void setParameters(QMap<QString, WizardParam> *params) { m_parameters = params; }
    // Builds the page, once.
    void buildView();
    // The tree of a visibility expression; null for a text without comparisons. A fault in an expression (a
    // name the map lacks) is a fault of the program and ends it.
    QSharedPointer<LogicalOperator> parseCondition(const QString &text);
    QSharedPointer<LogicalOperator> parseAndChain(
        const QString &text, const QSharedPointer<LogicalOperator> &current, int groupCount);
    QSharedPointer<LogicalOperator> parseOrOperand(const QSharedPointer<LogicalOperator> &left, const QString &text);

    void setOnlineMode(int mode);
    void setFileChooser(FileChooser chooser) { m_files.setChooser(std::move(chooser)); }
    // The program is about to end: with unsaved edits the user is asked to save, discard or stay (the
    // answer as a QMessageBox button; tests set `exitQuestion`). True when the program may end.
    bool confirmExit();
    std::function<int()> exitQuestion;
    // How long the window waits between the Write click and the request; tests shorten it.
    void setWriteDelayMs(int ms) { m_writeDelay.setInterval(ms); }

    // What tests and the main window read.
    QGridLayout *grid() const { return m_itemGrid; }
    QGraphicsView *schematic() const { return m_schematicView; }
    QGraphicsView *pqDiagramView() const { return m_pqView; }
    QGraphicsView *zoneDiagramView() const { return m_zoneView; }
    QToolButton *openFileButton() const { return m_tools.openButton; }
    QToolButton *saveFileButton() const { return m_tools.saveButton; }
    QToolButton *saveFileAsButton() const { return m_tools.saveAsButton; }
    QToolButton *writeValuesButton() const { return m_tools.writeButton; }
    QToolButton *connectionButton() const { return m_tools.connectButton; }
    QLineEdit *addressField() const { return m_tools.addressField; }
    QPushButton *protectionToggle() const { return m_protectionButton; }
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
    QString currentFile() const { return m_files.currentFile(); }
    QString requestedFile() const { return m_files.requestedFile(); }
    int fileKnown() const { return m_files.fileKnown(); }
    bool isModified() const { return m_modified; }
    bool closesAfterSave() const { return m_closeAfterSave; }
    int quitAnswerCode() const { return m_quitAnswer; }
    int onlineState() const { return m_onlineMode; }
    QLabel *writeAnimationLabel() { return &m_animationLabel; }
    QStateMachine *writeAnimation() const { return m_animationMachine; }
    const QTimer &frameTimer() const { return m_frameTimer; }
    const QTimer &writeDelayTimer() const { return m_writeDelay; }
    // The resource name of the picture the animation shows last.
    QString animationPicture() const { return m_animationPicture; }
    // The message box of the write's outcome or refusal, while it is open.
    QMessageBox *writeMessage() const { return m_writeMessage.data(); }

signals:
    void dataChanged(QString param_name, QString new_value);
    void updateItems();
    void openRequested(QString filename);
    void saveRequested(QString filename);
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
    void sendWrite();
    // Ends the animation wherever it stands and drops a request not yet sent.
    void stopWrite();
    void writeSucceeded();
    void writeEnded(const QString &message);
    void showWriteMessage(const QString &text);
    WizardParam *param(const char *name) const;
    QString optionText(const char *name) const;

    QMap<QString, WizardParam> *m_parameters = nullptr;
    QGridLayout *m_itemGrid = nullptr;
    QGraphicsView *m_schematicView = nullptr;
    QGraphicsView *m_pqView = nullptr;
    QGraphicsView *m_zoneView = nullptr;
    WizardToolRow m_tools;
    QPushButton *m_protectionButton = nullptr;
    bool m_modified = false;
    bool m_closeAfterSave = false;
    qint32 m_quitAnswer = 0;
    qint32 m_onlineMode = 0;
    QLabel m_animationLabel;
    QStateMachine *m_animationMachine = nullptr;

    QTimer m_frameTimer;
    QTimer m_writeDelay;
    QString m_animationPicture;
    WizardProblemLine *m_problemLine = nullptr;
    WizardWriteWatch *m_writeWatch = nullptr;
    QPointer<QMessageBox> m_writeMessage;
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
    WizardFileActions m_files;
};

#endif // GENWIZVIEW_H
