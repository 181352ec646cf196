#ifndef LOGICHANDLER_H
#define LOGICHANDLER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class LogicEditor;

// Moves the gate logic between the logic editor on screen and files: the package members of the
// work directory ("logic.txt", "logicdetails.txt", "logic.kxl") and files the user picks. The
// editors' tool-bar requests reach its slots; it asks the current editor for its script, details or
// diagram, writes or reads the files and answers with a short status text. The one-page editor's
// save also hands its delay and counter settings over as relay parameter values.
//
// At most one editor is current: the one-page editor (the "41x" slots) or the tabbed editor. The
// handler never owns it and forgets it when it is destroyed. A script the editor refuses is never
// stored, and a diagram file that cannot be read leaves the editor as it was. Texts are UTF-8.
class LogicHandler : public QObject
{
    Q_OBJECT

public:
    // Asks for a file: `save` picks a target, otherwise an existing file. An empty answer cancels.
    using FileChooser = std::function<QString(bool save, const QString &caption, const QString &filter)>;

    explicit LogicHandler(QObject *parent = nullptr);
    ~LogicHandler() override;

    // The tabbed editor, or none; setting one clears the other.
    void setLogicView(LogicEditor *editor);
    // The one-page editor, or none; setting one clears the other.
    void setLogicView41x(LogicEditor *editor);
    LogicEditor *logicView() const;
    LogicEditor *logicView41x() const;

    // The file dialogs (QFileDialog without a parent by default); tests answer them.
    void setFileChooser(const FileChooser &chooser);

public slots:
    // One-page editor.
    void saveLogicToKxs41x();
    void loadLogicFromKxs41x();
    void exportLogic41x();
    void importLogic41x();
    // Tabbed editor.
    void saveLogicToKxs();
    void loadLogicFromKxs();
    void exportLogic();
    void importLogic();
    // Either editor.
    void exportScript();

signals:
    void actionCompleted(const QString &message);
    // Relay parameters and their values, same length and order.
    void writeValues(const QStringList &names, const QStringList &values);
    // A file that could not be read or written, or a diagram file that was refused.
    void errorOccurred(const QString &message);
    // A diagram file that was loaded with parts the editor could not show left out, saying which.
    void warningOccurred(const QString &message);
    // The editor shows the package's logic, or the package holds the editor's: what the editor
    // shows counts as saved.
    void loadedFromPackage();
    void savedToPackage();

private:
    LogicEditor *current() const;
    QString chooseFile(bool save, const QString &caption, const QString &filter) const;
    // The editor's script; false when it refused its diagram (it has said why).
    static bool takeScript(LogicEditor *editor, QString *script);

    bool saveLogicStream(LogicEditor *editor, const QString &path);
    bool loadLogicStream(const QString &path);
    bool saveScriptSection(const QString &path, const QString &script);
    bool saveDetailsText(LogicEditor *editor, const QString &path);
    bool loadScriptAndDetails(const QString &scriptPath, const QString &detailsPath);

    // Reads a whole file as UTF-8 (up to a zero byte). A missing file gives false without a
    // report; one that exists but cannot be read is reported.
    bool readText(const QString &path, bool textMode, QString *text);
    bool writeBytes(const QString &path, const QByteArray &bytes, bool textMode);

    LogicEditor *m_editor = nullptr;
    QPointer<QObject> m_editorGuard;
    bool m_tabbed = false;
    FileChooser m_chooser;
};

#endif // LOGICHANDLER_H
