/*
 * Lists event definitions in a four-column table and writes that table out as text. loadEventList
 * takes lines with fields separated by "|" and joins field 0, the event code, with the description
 * that the host's parameter database gives for it; spaEvent derives the last column from the code
 * alone. The save slot reads the cells back rather than the lines, so the file holds what the
 * table shows, with parameter values as they were at loading. The host may be null: rows then have
 * only their code and SPA number.
 */
#include "eventlistdialog.h"

#include "base/dialogkeys.h"

#include "operationhost.h"
#include "operationresources.h"

#include "pages/databaseclient.h"
#include "paramdb/paramdatabase.h"
#include "base/checkedsave.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int Columns = 4;

// A function, not a constant, so that tr() uses the translation in force at each call. The order
// must match the setText() calls in loadEventList.
QStringList headers()
{
    return {EventListDialog::tr("Event Code"), EventListDialog::tr("Block Description"),
        EventListDialog::tr("Event Description"), EventListDialog::tr("SPA Event")};
}

} // namespace

EventListDialog::EventListDialog(QWidget *parent, OperationHost *host)
    : QDialog(parent)
    , mainWindow(host)
    , toolButton(new QToolButton(this))
    , treeWidget_eventList(new QTreeWidget(this))
    , pushButton_Close(new QPushButton(tr("Close"), this))
{
    initOperationResources();
    setObjectName(QStringLiteral("EventListDialog"));
    setWindowTitle(tr("Event List"));
    // Wide enough for its four columns; they fit their texts once the list is loaded.
    resize(760, 474);
    toolButton->setObjectName(QStringLiteral("toolButton"));
    toolButton->setIcon(QIcon(QStringLiteral(":/images/save.png")));
    toolButton->setIconSize(QSize(32, 32));
    toolButton->setStyleSheet(QStringLiteral("QToolButton:!hover {background-color: transparent;}"));
    treeWidget_eventList->setObjectName(QStringLiteral("treeWidget_eventList"));
    treeWidget_eventList->setColumnCount(Columns);
    treeWidget_eventList->setHeaderLabels(headers());
    treeWidget_eventList->setRootIsDecorated(false);
    for (int c = 0; c < Columns; ++c)
        treeWidget_eventList->resizeColumnToContents(c);
    pushButton_Close->setObjectName(QStringLiteral("pushButton_Close"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolButton);
    layout->addWidget(treeWidget_eventList);
    layout->addWidget(pushButton_Close);
    // Connects the two on_..._clicked slots by the object names of the buttons, so it has to come
    // after both names are set. Renaming an object or a slot alone breaks the link without a
    // compile error.
    QMetaObject::connectSlotsByName(this);
    DialogKeys::guard(this);
}

QString EventListDialog::spaEvent(int code)
{
    if (code == 27)
        return QStringLiteral("0E50");
    // The low six bits number the event within its block, the bits above them are the block: 1100
    // gives 1100 >> 6 = 17 and 1100 & 63 = 12, so "17E12". Without the case above, code 27 would
    // give "0E27".
    return QStringLiteral("%1E%2").arg(code >> 6).arg(code & 63);
}

void EventListDialog::loadEventList(const QStringList &lines)
{
    ParamDatabase *db = mainWindow ? &mainWindow->paramDatabase() : nullptr;
    DatabaseClient *cache = mainWindow ? mainWindow->databaseClient() : nullptr;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        auto *row = new QTreeWidgetItem(treeWidget_eventList);
        row->setText(0, fields.at(0));

        const quint16 code = quint16(fields.at(0).toUInt());
        const QString description = db ? db->eventDescription(code) : QString();
        // The first colon ends the block name and the last ": " starts the event text: "A: B: C"
        // gives block "A" and text "C". Without a colon both columns show the whole description.
        const int colon = description.indexOf(QLatin1Char(':'));
        const QString block = colon >= 0 ? description.left(colon) : description;
        const int lastColon = description.lastIndexOf(QLatin1String(": "));
        QString text = lastColon >= 0 ? description.mid(lastColon + 2) : description;

        // Field 5 may name a parameter, whose value is then added in brackets, as in "Start (5)".
        // Shorter lines, names the database does not find and an empty answer from the cache keep
        // the plain text.
        if (db && cache && fields.size() >= 6 && !fields.at(5).isEmpty()) {
            const db_param_desc_t *desc = nullptr;
            const QByteArray name = fields.at(5).toLatin1();
            if (db->descriptorByName(name.constData(), desc) == 0 && desc) {
                const QList<QString> value = cache->values({db->handleByName(QString::fromLatin1(name))});
                if (!value.isEmpty())
                    text = QStringLiteral("%1 (%2)").arg(text, value.first());
            }
        }
        row->setText(1, block);
        row->setText(2, text);
        row->setText(3, spaEvent(fields.at(0).toInt()));
    }
    for (int c = 0; c < Columns; ++c)
        treeWidget_eventList->resizeColumnToContents(c);
}

void EventListDialog::clear()
{
    treeWidget_eventList->clear();
}

void EventListDialog::on_toolButton_clicked()
{
    const QString name = m_chooser
        ? m_chooser()
        : QFileDialog::getSaveFileName(this, tr("Save File"), QString(), tr("Text file (*.txt)"));
    if (name.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a save that
    // fails midway leaves an older file of that name as it was.
    QSaveFile file(name);
    QString error;
    bool saved = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << headers().join(QLatin1Char('\t')) << '\n';
        for (int i = 0; i < treeWidget_eventList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = treeWidget_eventList->topLevelItem(i);
            QStringList columns;
            for (int c = 0; c < Columns; ++c)
                columns << row->text(c);
            out << columns.join(QLatin1Char('\t')) << '\n';
        }
        saved = CheckedSave::commit(file, out, &error);
    } else {
        error = file.errorString();
    }
    if (!saved && mainWindow) {
        mainWindow->showErrorMessage(
            tr("Could not save the event list to %1: %2").arg(QDir::toNativeSeparators(name), error),
            MessageKind::Critical);
    }
}

void EventListDialog::on_pushButton_Close_clicked()
{
    close();
}
