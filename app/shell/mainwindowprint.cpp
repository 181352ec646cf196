// The main window's print commands: the page on screen, a selection of pages, and the parameter
// listing of the page on screen, each written into a PDF file.

#include "mainwindow.h"

#include "base/wallclock.h"
#include "ui_mainwindow.h"
#include "viewprinter.h"

#include "devicelink/datathread.h"
#include "mimic450/newmatrix.h"
#include "pages/databaseclient.h"
#include "pages/group.h"
#include "pages/registerview.h"
#include "pages/selectblock.h"
#include "pages/tabviewlist.h"
#include "pages/tabviewmain.h"
#include "pages/view.h"
#include "paramdb/paramtypes.h"
#include "settingsfile/printselector.h"
#include "settingsfile/settingspackage.h"
#include "base/checkedsave.h"

#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>

namespace area {
struct Printing;
}

// The steps of printing.
template<> struct MainWindow::Steps<area::Printing>
{
    static QString choosePrintFile(MainWindow &mw);
    // "... was not written" with the reason when a document failed, else "Print complete." when `announce`.
    static void reportPrint(
        MainWindow &mw, bool written, const QString &fileName, const QString &reason, bool announce);
    static void printHeader(ViewPrinter &layout, QWidget *widget, bool lists);
    static void printWidgetContent(ViewPrinter &layout, QWidget *widget);
    // The page on screen as shown, or with `listing` its parameters by internal name.
    static void printActive(MainWindow &mw, bool listing);
    // Every page names the relay (device name and serial number), the settings file and the print time.
    static void pageHeader(MainWindow &mw, ViewPrinter &layout);
    static void printView(MainWindow &mw, ViewPrinter &layout, const QString &path);
};

namespace {

// Keeps the device thread's live-value poll paused while a printout runs: the pages read their
// values for the print themselves. The state from before comes back on every way out.
class PollPause
{
public:
    explicit PollPause(DataThread *m_worker)
        : m_worker(m_worker)
    {
        if (m_worker)
            m_before = m_worker->livePaused.exchange(true);
    }
    ~PollPause()
    {
        if (m_worker)
            m_worker->livePaused.store(m_before);
    }
    PollPause(const PollPause &) = delete;
    PollPause &operator=(const PollPause &) = delete;

private:
    DataThread *m_worker;
    bool m_before = false;
};

// A PDF document for one print command. The printer writes a temporary file, which replaces the
// chosen file only when the document is complete: a failed printout leaves an older file of that
// name as it was, and no half-written one. errorString() says why a step failed.
class PdfDocument
{
public:
    explicit PdfDocument(const QString &fileName)
        : printer(QPrinter::HighResolution)
        , m_target(fileName)
    { }

    // The chosen place is opened first, so that one that cannot be written is known before
    // anything is drawn. `a4` fixes the page size; otherwise the printer's default stays.
    bool begin(bool a4)
    {
        if (!m_target.open(QIODevice::WriteOnly))
            return fail(targetReason());
        m_pdf.setFileTemplate(QDir::tempPath() + QStringLiteral("/kalvento_print_XXXXXX.pdf"));
        if (!m_pdf.open())
            return fail(temporaryReason(m_pdf.errorString()));
        m_pdf.close();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf.fileName());
        if (a4)
            printer.setPageSize(QPageSize(QPageSize::A4));
        if (!painter.begin(&printer))
            return fail(temporaryReason(QString()));
        return true;
    }

    // Ends the document and puts it in place; false when any step failed.
    bool finish()
    {
        if (painter.isActive() && !painter.end())
            return fail(temporaryReason(QString()));
        if (printer.printerState() == QPrinter::Error)
            return fail(temporaryReason(QString()));
        QFile pdf(m_pdf.fileName());
        if (!pdf.open(QIODevice::ReadOnly))
            return fail(temporaryReason(pdf.errorString()));
        // The printer does not report a write that found no room: a whole document ends with its
        // end-of-file mark.
        if (pdf.size() < 6 || !pdf.seek(pdf.size() - 16 > 0 ? pdf.size() - 16 : 0) || !pdf.read(16).contains("%%EOF")
            || !pdf.seek(0))
            return fail(temporaryReason(QString()));
        while (!pdf.atEnd()) {
            const QByteArray chunk = pdf.read(1 << 16);
            if (chunk.isEmpty())
                return fail(temporaryReason(pdf.errorString()));
            if (m_target.write(chunk) != chunk.size())
                return fail(targetReason());
        }
        // Flushed and checked first: a full disk must not leave a cut document in place.
        QString why;
        if (!CheckedSave::commit(m_target, &why))
            return fail(why);
        return true;
    }

    // Ends a document whose layout failed (a page could not be begun) without putting it in place; a
    // temporary folder that ran full is named as the reason.
    void abandon()
    {
        if (painter.isActive())
            painter.end();
        m_target.cancelWriting();
        const QStorageInfo storage(QDir::tempPath());
        if (storage.isValid() && storage.bytesAvailable() < 64 * 1024)
            fail(temporaryReason(QString()));
    }

    QString errorString() const { return m_error; }

    QPrinter printer;
    QPainter painter;

private:
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    QString targetReason() const
    {
        const QString why = m_target.errorString();
        return m_target.error() != QFileDevice::NoError && !why.isEmpty()
            ? why
            : QCoreApplication::translate("MainWindow", "The file could not be written.");
    }
    // The temporary document lies in the system's temporary folder: a full one is named as such.
    QString temporaryReason(const QString &why) const
    {
        const QString folder = QDir::toNativeSeparators(QDir::tempPath());
        const QStorageInfo storage(QDir::tempPath());
        if (storage.isValid() && storage.bytesAvailable() < 64 * 1024)
            return QCoreApplication::translate("MainWindow", "%1 (the temporary folder %2)")
                .arg(qt_error_string(ENOSPC), folder);
        if (!why.isEmpty())
            return QCoreApplication::translate("MainWindow", "%1 (the temporary folder %2)").arg(why, folder);
        return QCoreApplication::translate("MainWindow", "the PDF could not be made in the temporary folder %1")
            .arg(folder);
    }

    QSaveFile m_target;
    QTemporaryFile m_pdf;
    QString m_error;
};

// A group whose condition hides it on the page, or one inside it, is not printed either: its title band
// would stand over nothing.
bool hiddenByCondition(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *group = qobject_cast<const Group *>(w); group && !group->shownByCondition())
            return true;
    }
    return false;
}

} // namespace

void MainWindow::connectPrintCommands()
{
    Ui_MainWindow &f = *m_ui;
    connect(f.actionPrint_Active_View, &QAction::triggered, this, &MainWindow::printActiveView);
    connect(f.actionSelect_Views_To_Print, &QAction::triggered, this, &MainWindow::printSelectedView);
    connect(f.actionPrint_Active_View_Params, &QAction::triggered, this, &MainWindow::printActiveParams);
    // Nothing to print until pages are loaded.
    updatePrintCommands(false);
}

void MainWindow::updatePrintCommands(bool pagesLoaded)
{
    Ui_MainWindow &f = *m_ui;
    for (QAction *action : {f.actionPrint_Active_View, f.actionSelect_Views_To_Print, f.actionPrint_Active_View_Params})
        setCommandEnabled(action, pagesLoaded);
}

QString MainWindow::Steps<area::Printing>::choosePrintFile(MainWindow &mw)
{
    if (mw.m_dialogs.printFileChooser)
        return mw.m_dialogs.printFileChooser();
    QFileDialog dialog;
    dialog.setSidebarUrls({QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setStyleSheet(mw.styleSheet());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("PDF (*.pdf)"));
    // Where the last printout went, else the documents folder.
    dialog.setDirectory(mw.m_options.dialogFolder(
        QStringLiteral("print"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    mw.m_options.rememberDialogFolder(QStringLiteral("print"), chosen);
    return chosen;
}

void MainWindow::Steps<area::Printing>::reportPrint(
    MainWindow &mw, bool written, const QString &fileName, const QString &reason, bool announce)
{
    if (!written) {
        // The cause first: a long folder would push it out of sight.
        QString why = reason.isEmpty() ? tr("no further page could be begun") : reason;
        if (!why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        mw.showErrorMessage(
            tr("%1 was not written: %2").arg(QFileInfo(fileName).fileName(), why), MessageKind::Critical);
    } else if (announce)
        mw.setStatusText(tr("Print complete."));
}

void MainWindow::Steps<area::Printing>::printHeader(ViewPrinter &layout, QWidget *widget, bool lists)
{
    // The tab page that holds the widget carries a dotted path; its container names the band.
    QWidget *page = widget->parentWidget();
    while (page && !page->accessibleName().contains(QLatin1Char('.')))
        page = page->parentWidget();
    if (!page)
        return;
    QWidget *container = page->parentWidget();
    if (container && container->parentWidget())
        container = container->parentWidget();
    else if (!lists)
        return;
    if (auto *tabs = qobject_cast<TabViewMain *>(container)) {
        const int index = tabs->indexOf(page);
        QString tabText = index >= 0 ? tabs->tabText(index) : QString();
        // A tab whose condition failed is off the tab bar; its name stays in the description.
        if (index < 0 && tabs->groupStruct())
            tabText = tabs->groupStruct()->tabNames.value(tabs->storedPages().indexOf(page));
        layout.header(tabs->viewId(), tabText);
    } else if (auto *list = qobject_cast<TabViewList *>(container); list && lists) {
        layout.header(QString(), list->buttonText(page));
    }
}

void MainWindow::Steps<area::Printing>::printWidgetContent(ViewPrinter &layout, QWidget *widget)
{
    if (hiddenByCondition(widget))
        return;
    if (auto *group = qobject_cast<Group *>(widget))
        layout.parameterBlock(group->printContent());
    else if (auto *view = qobject_cast<View *>(widget))
        layout.parameterBlock(view->printContent());
    else if (auto *registers = qobject_cast<RegisterView *>(widget))
        layout.registerTable(registers->printContent());
    else if (auto *selector = qobject_cast<SelectBlock *>(widget))
        layout.selectionBlock(selector->title(), selector->inputTexts());
    else if (auto *matrix = qobject_cast<NewMatrix *>(widget))
        layout.matrix(matrix->printContent());
}

// Prints every view widget of `path` into the open document as the next view.
void MainWindow::Steps<area::Printing>::printView(MainWindow &mw, ViewPrinter &layout, const QString &path)
{
    PollPause pause(mw.m_worker);
    mw.buildPagesOf(path);
    layout.beginView();
    emit mw.printingView(path);
    for (const QPointer<QWidget> &w : mw.m_central.viewWidgetsOf(path)) {
        if (!w)
            continue;
        if (!layout.headerDrawn())
            Steps<area::Printing>::printHeader(layout, w, true);
        if (w)
            Steps<area::Printing>::printWidgetContent(layout, w);
    }
}

// selection, and the page's parameters by internal name with their values ----
void MainWindow::printActiveView()
{
    Steps<area::Printing>::printActive(*this, false);
}

void MainWindow::printActiveParams()
{
    Steps<area::Printing>::printActive(*this, true);
}

void MainWindow::Steps<area::Printing>::pageHeader(MainWindow &mw, ViewPrinter &layout)
{
    const auto value = [&mw](const char *name) {
        const db_param_handle_t handle = mw.m_paramDb.handleByName(QString::fromLatin1(name));
        return handle == 0 ? QString() : mw.m_dbClient->values({handle}).value(0).trimmed();
    };
    QStringList left;
    const QString device = value("DEV_NAME_1");
    if (!device.isEmpty())
        left << device;
    const QString serial = value("DEV_SERNO");
    if (!serial.isEmpty() && serial != QLatin1String("0"))
        left << tr("Serial number %1").arg(serial);
    const QString file = QFileInfo(mw.m_settingsPackage->currentFilePath()).fileName();
    if (mw.isFileOpen() && !file.isEmpty())
        left << file;
    layout.setPageHeader(left.join(QStringLiteral("  |  ")),
        tr("Printed %1").arg(WallClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
}

void MainWindow::Steps<area::Printing>::printActive(MainWindow &mw, bool listing)
{
    // No page shown: nothing to print, and no empty document that says otherwise.
    bool anything = false;
    for (const QPointer<QWidget> &w : mw.m_central.viewWidgetsOf(mw.m_central.viewPath))
        anything = anything || w;
    if (!anything) {
        mw.showErrorMessage(tr("Nothing to print: no settings page is shown."), MessageKind::Warning);
        return;
    }
    const QString fileName = choosePrintFile(mw);
    if (fileName.isEmpty())
        return;
    PollPause pause(mw.m_worker);
    PdfDocument document(fileName);
    // The listing keeps the printer's own page size.
    if (!document.begin(!listing)) {
        reportPrint(mw, false, fileName, document.errorString(), false);
        return;
    }
    ViewPrinter layout(&document.painter);
    pageHeader(mw, layout);
    layout.beginView();
    const ViewPrinter::DescriptorLookup lookup = [&mw](const QString &name) -> const db_param_desc_t * {
        const db_param_desc_t *desc = nullptr;
        return mw.m_paramDb.descriptorByName(name.toLatin1().constData(), desc) == 0 ? desc : nullptr;
    };
    emit mw.printingView(mw.m_central.viewPath);
    for (const QPointer<QWidget> &w : mw.m_central.viewWidgetsOf(mw.m_central.viewPath)) {
        // Only a tab row's name heads the page on screen.
        if (w && !layout.headerDrawn())
            printHeader(layout, w, false);
        if (!w)
            continue;
        if (!listing)
            printWidgetContent(layout, w);
        else if (hiddenByCondition(w))
            continue;
        else if (auto *group = qobject_cast<Group *>(w))
            layout.parameterListing(group->printContent(), lookup);
        else if (auto *view = qobject_cast<View *>(w))
            layout.parameterListing(view->printContent(), lookup);
    }
    const bool written = layout.ok() && document.finish();
    if (!layout.ok())
        document.abandon();
    reportPrint(mw, written, fileName, document.errorString(), true);
}

void MainWindow::printSelectedView()
{
    PrintSelector *selector = printSelector();
    if (!selector || selector->exec() != QDialog::Accepted)
        return;
    // Nothing ticked: no file to ask for.
    const QStringList paths = selector->checkedItems();
    if (paths.isEmpty())
        return;
    const QString fileName = Steps<area::Printing>::choosePrintFile(*this);
    if (fileName.isEmpty())
        return;
    PollPause pause(m_worker);
    PdfDocument document(fileName);
    if (!document.begin(true)) {
        Steps<area::Printing>::reportPrint(*this, false, fileName, document.errorString(), false);
        return;
    }
    ViewPrinter layout(&document.painter);
    Steps<area::Printing>::pageHeader(*this, layout);

    auto *progress = new QProgressDialog(tr("Saving PDF-file..."), tr("Cancel"), 0, paths.size(), this);
    progress->setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setCancelButton(nullptr);
    progress->setModal(true);
    progress->setStyleSheet(QStringLiteral("QProgressBar{color:  ") + m_options.colorSettings[2].name() + QStringLiteral(";}"));
    progress->show();
    const QPointer<QProgressDialog> guard(progress);
    for (int i = 0; i < paths.size(); ++i) {
        if (guard)
            guard->setValue(i);
        Steps<area::Printing>::printView(*this, layout, paths.at(i));
    }
    if (guard)
        guard->setValue(paths.size());
    const bool written = layout.ok() && document.finish();
    if (!layout.ok())
        document.abandon();
    if (guard) {
        guard->hide();
        guard->close();
    }
    Steps<area::Printing>::reportPrint(*this, written, fileName, document.errorString(), false);
}
