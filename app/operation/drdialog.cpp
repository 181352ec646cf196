/*
 * Shows a fetched record list as a table and turns button presses into signals that carry a
 * record's number. Data comes in through loadRecordInfo, which lets readRecordInfo parse the file
 * and then fills m_model, storing the number under IndexRole on every cell of a row. On the way
 * out, currentRecord reads that number back from the view's current cell for downloadRecord and
 * clearRecord. Showing the dialog, refreshing and clearing a record all end in requestNewDrList;
 * nothing here waits for the answer, so the old rows stay until loadRecordInfo is called.
 */
#include "drdialog.h"

#include "base/dialogkeys.h"

#include "operationresources.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QShowEvent>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The number is kept apart from the shown text: an index written "007" still shows as "007" while
// the signals carry 7.
constexpr int IndexRole = Qt::UserRole + 1;
}

DrDialog::DrDialog(QWidget *parent)
    : QDialog(parent)
    , m_view(new QTreeView)
{
    initOperationResources();
    auto *layout = new QHBoxLayout(this);
    m_view->setRootIsDecorated(false);
    m_view->header()->setDefaultSectionSize(150);
    m_view->setModel(&m_model);
    auto *buttons = new QVBoxLayout;
    // The first column holds the address of a member, through which the loop below sets the three
    // button pointers; they have no value before that. QT_TR_NOOP only marks a tip for
    // translation, tr() looks it up later.
    const struct
    {
        QToolButton **button;
        const char *icon;
        void (DrDialog::*slot)();
        const char *tip;
    } table[] = {{&m_refreshButton, ":/images/refresh.png", &DrDialog::refreshRecords,
                     QT_TR_NOOP("Refresh the list from the relay")},
        {&m_downloadButton, ":/images/download.png", &DrDialog::downloadRecord,
            QT_TR_NOOP("Download the chosen record")},
        {&m_clearButton, ":/images/close_button.png", &DrDialog::clearRecord,
            QT_TR_NOOP("Delete the chosen record from the relay")}};
    setWindowTitle(tr("Disturbance Records"));
    for (const auto &entry : table) {
        auto *button = new QToolButton;
        button->setToolTip(tr(entry.tip));
        button->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        button->setIconSize(QSize(16, 16));
        connect(button, &QToolButton::clicked, this, entry.slot);
        buttons->addWidget(button);
        *entry.button = button;
    }
    buttons->setAlignment(Qt::AlignTop);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    resize(600, 400);
    DialogKeys::guard(this);
}

QList<DrDialog::Entry> DrDialog::readRecordInfo(QIODevice &list)
{
    QList<Entry> entries;
    QTextStream in(&list);
    QString line;
    while (entries.size() < MaxEntries && in.readLineInto(&line)) {
        if (line.size() > MaxLineLength)
            line.truncate(MaxLineLength);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        // A line without a time field is outside the list's form.
        if (fields.size() < 2 || fields.at(1) == QLatin1String("-"))
            continue;
        Entry entry;
        entry.indexText = fields.at(0);
        entry.index = fields.at(0).toInt(nullptr, 10);
        // The underscore keeps date and time one token in a line split at blanks. A time that does
        // not parse leaves the text empty, but the row is kept.
        const QDateTime time = QDateTime::fromString(fields.at(1), QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
        if (time.isValid())
            entry.time = time.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        entry.name = fields.last();
        entries.append(entry);
    }
    return entries;
}

void DrDialog::loadRecordInfo(const QString &path)
{
    // Clearing the model removes its header labels too, so they are set again each time. As this
    // comes before the open, a file that cannot be opened leaves an empty table, not the previous
    // rows.
    m_model.clear();
    m_model.setHorizontalHeaderLabels({tr("Index"), tr("Time"), tr("Name")});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::critical(this, tr("Error"), tr("Cannot open rec_info.txt. %1").arg(file.errorString()));
        return;
    }
    for (const Entry &entry : readRecordInfo(file)) {
        QList<QStandardItem *> row;
        for (const QString &text : {entry.indexText, entry.time, entry.name}) {
            auto *item = new QStandardItem(text);
            item->setData(entry.index, IndexRole);
            row << item;
        }
        m_model.appendRow(row);
    }
}

void DrDialog::refreshRecords()
{
    emit requestNewDrList();
}

int DrDialog::currentRecord() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return -1;
    bool ok = false;
    const int index = current.data(IndexRole).toInt(&ok);
    return ok ? index : -1;
}

void DrDialog::downloadRecord()
{
    const int index = currentRecord();
    if (index >= 0)
        emit downloadDr(index);
}

void DrDialog::clearRecord()
{
    const int index = currentRecord();
    if (index < 0)
        return;
    // The relay deletes the record for good, and the button is an unlabelled icon beside download.
    const QString name = m_view->currentIndex().siblingAtColumn(2).data().toString();
    if (QMessageBox::question(this, tr("Clear record"),
            tr("Delete the record %1 (%2) from the relay? It cannot be fetched afterwards.").arg(index).arg(name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    emit clearDr(index);
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // before the delay is over.
    QTimer::singleShot(m_refreshDelay, Qt::CoarseTimer, this, &DrDialog::refreshRecords);
}

void DrDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit requestNewDrList();
}
