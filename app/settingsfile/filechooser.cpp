/*
 * Both kinds of file question go through ask(), which passes them to the installed answerer or,
 * while none is set, to Qt's static file dialogs.
 */
#include "filechooser.h"

#include <QFileDialog>

namespace {

// A static inside the function is built at first use, so the slot is ready whenever setAnswerer()
// is first called, even during static initialization.
FileChooser::Answerer &answererSlot()
{
    static FileChooser::Answerer answerer;
    return answerer;
}

} // namespace

QString FileChooser::openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return ask(Open, parent, caption, folder, filter);
}

QString FileChooser::saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return ask(Save, parent, caption, folder, filter);
}

void FileChooser::setAnswerer(const Answerer &answerer)
{
    answererSlot() = answerer;
}

QString FileChooser::ask(
    Mode mode, QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    if (answererSlot())
        return answererSlot()(mode, caption, folder, filter);
    return mode == Open ? QFileDialog::getOpenFileName(parent, caption, folder, filter)
                        : QFileDialog::getSaveFileName(parent, caption, folder, filter);
}
