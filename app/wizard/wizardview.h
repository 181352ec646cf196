#ifndef WIZARDVIEW_H
#define WIZARDVIEW_H

#include "wizardfileactions.h"
#include "wizardparam.h"
#include "wizardtoolrow.h"

#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class LogicalOperator;
class QGridLayout;
class QLineEdit;
class QMessageBox;
class QScrollArea;
class SoundPlayer;
class QToolButton;
class QXmlStreamReader;
class WizardProblemLine;
class WizardWriteWatch;

// The transformer differential protection wizard's window: a tool row (open, save, save as, write to the relay,
// the relay address, connect), the calculation's warning line and the page built from the view description in
// a scroll area. It turns the user's actions into requests that the model and the main window carry out, keeps
// the current wizard file and whether there are unsaved changes, asks before closing with unsaved changes, and
// plays a picture-and-sound animation while the settings are written to the relay, ending it with the write's
// outcome. Closing hides it; it lives as long as the main window.
class WizardView : public QDialog
{
    Q_OBJECT

public:
    enum OnlineMode : qint32 { Offline = 0, Online = 1 };
    using FileDialogKind = WizardFileActions::DialogKind;
    using FileChooser = WizardFileActions::Chooser;

    explicit WizardView(QWidget *parent = nullptr);
    ~WizardView() override;

    // The model's map; not owned. Set once before loadView.
    void setParameters(QMap<QString, WizardParam> *params) { m_params = params; }
    QMap<QString, WizardParam> *parameters() const { return m_params; }
    // Builds the page from the description at `path`, once. A fault in the description ends the
    // program (WizardViewLoader); false when a test's fault handler returned instead.
    bool loadView(const QString &path);
    // The condition of the element the reader stands on.
    QSharedPointer<LogicalOperator> parseVisibility(QXmlStreamReader &xml);

    void setFileChooser(FileChooser chooser) { m_files.setChooser(std::move(chooser)); }
    // Where the write animation's sounds go: the program's player (SoundPlayer::program()) unless a test
    // sets one of its own. Not owned.
    void setSoundPlayer(SoundPlayer *player) { m_soundPlayer = player; }
    SoundPlayer *soundPlayer() const { return m_soundPlayer; }
    // The program is about to end: with unsaved edits the user is asked to save, discard or stay (the
    // answer as a QMessageBox button; tests set `exitQuestion`). True when the program may end.
    bool confirmExit();
    std::function<int()> exitQuestion;

    // What tests and the main window read.
    QGridLayout *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QToolButton *openButton() const { return m_tools.openButton; }
    QToolButton *saveButton() const { return m_tools.saveButton; }
    QToolButton *saveAsButton() const { return m_tools.saveAsButton; }
    QToolButton *writeButton() const { return m_tools.writeButton; }
    QToolButton *connectButton() const { return m_tools.connectButton; }
    QLineEdit *addressField() const { return m_tools.addressField; }
    WizardProblemLine *problemLine() const { return m_problemLine; }
    WizardWriteWatch *writeWatch() const { return m_writeWatch; }
    int fileKnown() const { return m_files.fileKnown(); }
    QString currentFile() const { return m_files.currentFile(); }
    QString requestedFile() const { return m_files.requestedFile(); }
    bool isModified() const { return m_modified; }
    int quitAnswer() const { return m_quitAnswer; }
    bool closesAfterSave() const { return m_closeAfterSave; }
    OnlineMode onlineMode() const { return m_onlineMode; }
    bool valuesAreWritten() const { return m_valuesWritten; }
    int animationStep() const { return m_animationStep; }
    int flickerCount() const { return m_flickerCount; }
    int stickCount() const { return m_stickCount; }
    bool animationIsFinished() const { return m_animationFinished; }
    bool completionIsShown() const { return m_completionShown; }
    QLabel *animationLabel() { return &m_animationLabel; }
    const QTimer &animationTimer() const { return m_animationTimer; }
    // The resource name of the picture the animation shows.
    QString animationPicture() const { return m_animationPicture; }
    // The message box of the write's outcome or the write's refusal, while it is open.
    QMessageBox *writeMessage() const;

signals:
    void dataChanged(QString param_name, QString value);
    void saveRequested(QString filename);
    void openRequested(QString filename);
    void writeToRelayRequest();
    void connectRequest(QString ip);
    void disconnectRequest();
    void updateItems();

public slots:
    void updateView();
    void showInfo(QString imagePath);
    void fileSaved();
    void fileOpened();
    void showError(QString msg);
    void setIp(QString ip);
    void setOnlineMode(WizardView::OnlineMode mode);
    // The device link's completion of the write: true when the relay took every value.
    void valuesWritten(bool success = true);
    // What the relay refused of the write that is out (before its completion).
    void writeRefused(const QStringList &names, const QStringList &values);
    // The write could not go out at all (no relay connected, ...).
    void writeFailed(const QString &reason);
    // The calculation's problems; while `blocksWrite`, Write is refused with them.
    void setCalculationProblems(const QStringList &problems, bool blocksWrite);
    void openFile();
    bool saveFile();
    void saveFileAs();
    void dataModified();
    void quitResult(int result);
    void connectClicked();
    void writeClicked();
    void animate();
    void finishAnimation();

protected:
    // The first time the window shows, it takes the size its page asks for, within the screen.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window as its close button does, asking about unsaved changes.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAnimationPicture(const QString &name);
    void showCompletion();
    // Ends the animation at its next step without the completion message.
    void endAnimation();
    void writeSucceeded();
    void writeEnded(const QString &message);
    void showWriteMessage(const QString &text);

    QMap<QString, WizardParam> *m_params = nullptr;
    QGridLayout *m_grid = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    WizardToolRow m_tools;
    bool m_modified = false;
    // The window's question was answered Discard and nothing was edited since: the program's exit does
    // not ask about the same edits again.
    bool m_discarded = false;
    qint32 m_quitAnswer = 0;
    bool m_closeAfterSave = false;
    OnlineMode m_onlineMode = Offline;
    bool m_valuesWritten = false;
    qint32 m_animationStep = 0;
    qint32 m_flickerCount = 0;
    qint32 m_stickCount = 0;
    bool m_animationFinished = false;
    QLabel m_animationLabel;
    QTimer m_animationTimer;
    bool m_completionShown = false;
    // The animation's sounds; the two blinks are two voices of one sound, so that the second can start while
    // the first still plays.
    enum Sound { Blink1, Blink2, Hit, Argh, Scanner, SoundCount };
    void playSound(Sound which);
    void stopSound(Sound which);
    bool soundIsPlaying(Sound which) const;
    SoundPlayer *m_soundPlayer = nullptr;

    QString m_animationPicture;
    // The animation was ended (offline, or the write's failure) and stops at its next step.
    bool m_endRequested = false;
    WizardProblemLine *m_problemLine = nullptr;
    WizardWriteWatch *m_writeWatch = nullptr;
    QPointer<QMessageBox> m_writeMessage;
    bool m_fittedToPage = false;
    WizardFileActions m_files;
};

Q_DECLARE_METATYPE(WizardView::OnlineMode)

#endif // WIZARDVIEW_H
