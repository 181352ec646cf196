#ifndef WIZARDFILEACTIONS_H
#define WIZARDFILEACTIONS_H

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

// Open, Save and Save as of a wizard window: the file dialogs (or the chooser a test puts in their place),
// the name asked of the model, and the file the window stands for once the model has opened or saved it.
// The window emits the request; the model's completion comes back through takeRequested.
class WizardFileActions
{
    Q_DECLARE_TR_FUNCTIONS(WizardFileActions)

public:
    enum DialogKind { OpenDialog, SaveDialog };
    // Picks a wizard file name; empty for cancelled. Tests put one in place of the file dialogs.
    using Chooser = std::function<QString(DialogKind kind)>;

    // The dialogs open over `parent` with `filter`; a name typed without `suffix` ("kxwz") gets it.
    WizardFileActions(QWidget *parent, const QString &filter, const QString &suffix);

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // The name to open, from the open dialog; empty when cancelled.
    QString chooseOpen();
    // The name to save under: the current file when there is one, else as chooseSaveAs.
    QString chooseSave();
    // The name to save under, from the save dialog; empty when cancelled.
    QString chooseSaveAs();
    // The model has opened or saved the requested file: it is the current file now.
    void takeRequested();

    QString currentFile() const { return m_currentFile; }
    QString requestedFile() const { return m_requestedFile; }
    // 1 once the window stands for a file, else 0.
    int fileKnown() const { return m_fileKnown; }

private:
    QString choose(DialogKind kind);
    QString request(const QString &name);

    QWidget *m_parent;
    QString m_filter;
    QString m_suffix;
    Chooser m_chooser;
    QString m_requestedFile;
    QString m_currentFile;
    int m_fileKnown = 0;
};

#endif // WIZARDFILEACTIONS_H
