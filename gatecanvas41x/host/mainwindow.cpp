/*
 * Puts one editor widget in a window, fills it with sample signals and does the file work that the
 * editor only asks for. The editor's three request signals lead to save, load and exportScript,
 * which get file names from dialogs and pass them to the functions that read or write. Those
 * return false with a message in *error, and only the dialog functions show it. Writing goes
 * through QSaveFile, so the old file is replaced only by a successful commit. Reading finishes
 * before the editor is given anything, so an unreadable file never reaches it.
 */
#include "host/mainwindow.h"

#include "checkedsave.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>

#include <utility>

namespace GC_NAMESPACE {

namespace {

#if !defined(GATECANVAS_TABBED)
// The text of a file as UTF-8, up to its first zero byte.
bool readText(const QString &fileName, QString *text, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("MainWindow", "Cannot open %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    // The file "AB", zero, "CD" gives index 2 and the text "AB"; without a zero the index is -1
    // and the whole file is taken.
    const int zero = data.indexOf('\0');
    *text = QString::fromUtf8(zero < 0 ? data : data.left(zero));
    return true;
}
#endif

// The last buffered bytes reach the disk here: a full disk keeps the old file and is told.
template<typename Stream> bool commit(QSaveFile &file, Stream &stream, QString *error)
{
    // Stream is QDataStream for a logic and QTextStream for a script. The caller's *error is
    // written only on failure.
    QString why;
    if (CheckedSave::commit(file, stream, &why))
        return true;
    *error = QCoreApplication::translate("MainWindow", "Cannot write %1: %2").arg(file.fileName(), why);
    return false;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Logic Editor"));
    resize(1000, 600);
    // Made without a parent: adding it to the layout below hands it to the central widget, which
    // the window owns, so it needs no delete.
    editor = new EditorWidget;
#if defined(GATECANVAS_TABBED)
    editor->setInputSignals(
        {QStringLiteral("LI_1"), QStringLiteral("LI_2"), QStringLiteral("LI_3"), QStringLiteral("LI_4")},
        {QStringLiteral("LONG INPUT TEXT FOR TESTING"), QStringLiteral("LOGIC INPUT 2"),
            QStringLiteral("LOGIC INPUT 3"), QStringLiteral("LOGIC INPUT 4")});
    editor->setOutputSignals(
        {QStringLiteral("LO_1"), QStringLiteral("LO_2"), QStringLiteral("LO_3"), QStringLiteral("LO_4")},
        {QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("LOGIC OUTPUT 2"), QStringLiteral("LOGIC OUTPUT 3"),
            QStringLiteral("LOGIC OUTPUT 4")});
#else
    // Names and texts are parallel lists: DIGI_DI1 stands at the place of D1. LOGIC_OUT1 and
    // SGS_SG2ON are in both the input and the output lists, so a logic can write them and read
    // them back.
    editor->setInputSignals({QStringLiteral("DIGI_DI1"), QStringLiteral("DIGI_DI2"), QStringLiteral("SGS_SG2ON"),
                                QStringLiteral("LOGIC_OUT1")},
        {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("SGS_SG2ON"), QStringLiteral("LOGIC OUTPUT 1")});
    editor->setOutputSignals({QStringLiteral("LOGIC_OUT1"), QStringLiteral("LOGIC_OUT2"), QStringLiteral("LOGIC_OUT6"),
                                 QStringLiteral("SGS_SG2ON")},
        {QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("LOGIC OUTPUT 2"), QStringLiteral("LOGIC OUTPUT 6"),
            QStringLiteral("SG2 ON")});
#endif
    editor->setAnalogSignals(
        {QStringLiteral("AN1"), QStringLiteral("AN2")}, {QStringLiteral("ANALOG 1"), QStringLiteral("ANALOG 2")});
    connect(editor, &EditorWidget::loadRequested, this, &MainWindow::load);
    connect(editor, &EditorWidget::saveRequested, this, &MainWindow::save);
    connect(editor, &EditorWidget::exportScriptRequested, this, &MainWindow::exportScript);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(editor);
    setCentralWidget(central);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The constructor stored a title that was already translated, and Qt does not translate it
    // again by itself.
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Logic Editor"));
    QMainWindow::changeEvent(event);
}

void MainWindow::showFailure(const QString &error)
{
    QMessageBox::warning(this, tr("Error"), error);
}

bool MainWindow::saveLogic(const QString &fileName, QString *error)
{
    // QSaveFile writes to a temporary file; leaving before commit throws that away and keeps the
    // file on disk as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = tr("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QDataStream out(&file);
    out << editor->logicData();
    return commit(file, out, error);
}

// A script whose test failed is never written: the editor has already said why.
bool MainWindow::saveScript(const QString &fileName, QString *error)
{
    bool ok = false;
    const QString script = editor->logicScript(&ok);
    if (!ok) {
        // False with an empty message is the sign for exportScript to show no box of its own.
        error->clear();
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = tr("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QTextStream out(&file);
    // Set before the first write: Qt 5 would otherwise encode in the system's locale, while
    // readText decodes as UTF-8.
    out.setCodec("UTF-8");
    out << script;
    return commit(file, out, error);
}

// A damaged or newer file is refused with a message, as is one the editor refuses (more pages than
// it holds, settings its dialogs would refuse); the diagram stays as it is.
bool MainWindow::loadLogic(const QString &fileName, QString *error, QString *leftOut)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot open %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QDataStream in(&file);
    Logic logic;
    in >> logic;
    // The status is checked before the editor sees the logic, so a half-read one is dropped here.
    // The versions belong to the class and not to this object, so they must be read before another
    // logic is loaded.
    if (in.status() != QDataStream::Ok) {
        *error = Logic::loaded_version > Logic::current_version
            ? tr("%1 was written by a newer version (%2) and cannot be read.").arg(fileName).arg(Logic::loaded_version)
            : tr("%1 is damaged and cannot be read.").arg(fileName);
        return false;
    }
    QString refused;
    // The logic is not needed after: its records go as the diagram is made.
    if (!editor->loadLogic(std::move(logic), &refused, leftOut)) {
        *error = fileName + QStringLiteral(": ") + refused;
        return false;
    }
    return true;
}

#if !defined(GATECANVAS_TABBED)
bool MainWindow::isLogicStream(const QString &fileName)
{
    // Only the name is looked at, not the content: "A.KXL" is a stream, "logic.txt" is not.
    return fileName.endsWith(QLatin1String(".kxl"), Qt::CaseInsensitive);
}

// Both texts are read before the editor is called, so a missing details file changes nothing in
// the diagram. The second read is skipped if the first fails, and the message then names the
// script file.
bool MainWindow::loadScripts(const QString &scriptFile, const QString &detailsFile, QString *error)
{
    QString script;
    QString details;
    if (!readText(scriptFile, &script, error) || !readText(detailsFile, &details, error))
        return false;
    return editor->generateLogicFromFiles(script, details, error);
}
#endif

void MainWindow::save()
{
    const QString fileName
        = QFileDialog::getSaveFileName(this, tr("Save logic"), QString(), tr("KX Logic") + QStringLiteral(" (*.kxl)"));
    // An empty name means that the dialog was cancelled, which is no failure.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveLogic(fileName, &error))
        showFailure(error);
}

void MainWindow::load()
{
    QString error;
#if defined(GATECANVAS_TABBED)
    const QString fileName
        = QFileDialog::getOpenFileName(this, tr("Load logic"), QString(), tr("KX Logic") + QStringLiteral(" (*.kxl)"));
    if (fileName.isEmpty())
        return;
    QString leftOut;
    // Two different outcomes: on failure the diagram is unchanged, while a filled leftOut means
    // that the logic was loaded without some of its parts.
    if (!loadLogic(fileName, &error, &leftOut))
        showFailure(error);
    else if (!leftOut.isEmpty())
        QMessageBox::warning(this, tr("Logic"), leftOut);
#else
    // What this window saves (.kxl), or a script with its details text as the system keeps them
    // (a package's logic.txt and logicdetails.txt, or an exported script).
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Load logic"), QString(), tr("KX Logic") + QStringLiteral(" (*.kxl *.txt)"));
    if (fileName.isEmpty())
        return;
    if (isLogicStream(fileName)) {
        QString leftOut;
        if (!loadLogic(fileName, &error, &leftOut))
            showFailure(error);
        else if (!leftOut.isEmpty())
            QMessageBox::warning(this, tr("Logic"), leftOut);
        return;
    }
    // A script needs a second file, looked for first in the script's own folder. Cancelling here
    // gives up the whole load.
    const QString detailsFile = QFileDialog::getOpenFileName(this, tr("Load logic details"),
        QFileInfo(fileName).absolutePath(), tr("KX Logic details") + QStringLiteral(" (*.txt)"));
    if (detailsFile.isEmpty())
        return;
    if (!loadScripts(fileName, detailsFile, &error))
        showFailure(error);
#endif
}

void MainWindow::exportScript()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Save logic script"), QString(), tr("Logic script") + QStringLiteral(" (*.txt)"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveScript(fileName, &error) && !error.isEmpty())
        showFailure(error);
}

} // namespace GC_NAMESPACE
