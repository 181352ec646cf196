#ifndef FILECHOOSER_H
#define FILECHOOSER_H

#include <QString>

#include <functional>

class QWidget;

// The file questions of the settings-file tools. Tests answer them in place of the user; the
// program asks with Qt's file dialogs.
class FileChooser
{
public:
    enum Mode { Open, Save };
    using Answerer
        = std::function<QString(Mode mode, const QString &caption, const QString &folder, const QString &filter)>;

    static QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
    // Answers every later question instead of a file dialog; an empty function restores the dialogs.
    static void setAnswerer(const Answerer &answerer);

private:
    static QString ask(
        Mode mode, QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
};

#endif // FILECHOOSER_H
