#include "confchangelog.h"

#include "base/dialogkeys.h"

#include "operationlog.h"
#include "operationresources.h"

#include "paramdb/paramdatabase.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString Separator = QStringLiteral(": ");

// The text before the first ": " of a line.
QString headOf(const QString &line)
{
    return line.left(line.indexOf(Separator));
}

// The text between the first and the second ": ", or to the end when there is no second.
QString bodyOf(const QString &line)
{
    const int start = line.indexOf(Separator) + Separator.size();
    const int end = line.indexOf(Separator, start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

// The time stamp in brackets of a head ("L (T) Setting change" gives T).
QString timeOf(const QString &head)
{
    const int open = head.lastIndexOf(QLatin1Char('('));
    if (open < 0) {
        const int close = head.indexOf(QLatin1Char(')'));
        return close < 0 ? head : head.left(close);
    }
    const int close = head.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? head.mid(open + 1) : head.mid(open + 1, close - open - 1);
}

} // namespace

ConfChangeLog::ConfChangeLog(ParamDatabase *db, QString logFile, QWidget *parent)
    : QDialog(parent)
    , m_view(new QTreeView(this))
    , m_model(new QStandardItemModel(this))
    , m_paramDb(db)
    , m_logFile(std::move(logFile))
    , m_refreshButton(new QToolButton(this))
    , m_clearButton(new QToolButton(this))
{
    initOperationResources();
    setWindowTitle(tr("Configuration Change Log"));
    resize(600, 400);

    QFont font = m_view->font();
    font.setPixelSize(14);
    m_view->setFont(font);
    m_view->setRootIsDecorated(false);
    m_view->setHeaderHidden(true);
    m_view->setAlternatingRowColors(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_model);

    const struct
    {
        QToolButton *button;
        QString tip;
        const char *icon;
    } buttons[] = {{m_refreshButton, tr("Refresh"), ":/images/refresh.png"},
        {m_clearButton, tr("Clear"), ":/images/clear.png"}};
    auto *row = new QHBoxLayout;
    for (const auto &b : buttons) {
        b.button->setToolTip(b.tip);
        b.button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        b.button->setIconSize(QSize(32, 32));
        b.button->setEnabled(false);
        row->addWidget(b.button);
    }
    row->addStretch();
    connect(m_refreshButton, &QToolButton::clicked, this, &ConfChangeLog::requestNewLogFile);
    connect(m_clearButton, &QToolButton::clicked, this, &ConfChangeLog::confirmClear);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(row);
    DialogKeys::guard(this);
}

void ConfChangeLog::confirmClear()
{
    // Erasing the relay's log cannot be undone: asked first, No the default.
    const auto answer = QMessageBox::question(this, windowTitle(),
        tr("Erase the relay's configuration change log? The log cannot be restored."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit requestClearLog();
}

void ConfChangeLog::setLogFile(const QString &path)
{
    m_logFile = path;
}

void ConfChangeLog::setOnline(bool online)
{
    m_refreshButton->setEnabled(online);
    m_clearButton->setEnabled(online);
}

void ConfChangeLog::clear()
{
    m_model->clear();
}

QVector<ConfChangeLog::Row> ConfChangeLog::readLog(QIODevice &log, const ParamDatabase *db, int maxRows, qint64 *omitted)
{
    maxRows = qMax(maxRows, 1);
    qint64 dropped = 0;
    QStringList recent;
    QStringList older;
    QStringList *current = &recent;
    QTextStream in(&log);
    QString line;
    while (in.readLineInto(&line)) {
        // A line longer than any the relay writes is cut, so one huge line costs no more than the cap.
        if (line.size() > MaxLineLength)
            line.truncate(MaxLineLength);
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("END OF LOG"))
            current = &older;
        else if (line.contains(QLatin1String("Setting change")) || line.contains(QLatin1String("written"))) {
            current->prepend(line);
            // Newest first: the oldest line of the part goes once the part holds more than can be shown.
            if (current->size() > maxRows) {
                current->removeLast();
                ++dropped;
            }
        } else if (line.contains(QLatin1String("LOG CLEAR MARK"))) {
            current->clear();
        }
    }
    if (recent.size() + older.size() > maxRows) {
        const int keep = maxRows - recent.size();
        dropped += older.size() - keep;
        older.erase(older.begin() + keep, older.end());
    }
    if (omitted)
        *omitted = dropped;
    QVector<Row> rows;
    rows.reserve(recent.size() + older.size());
    parseLines(recent, db, rows);
    parseLines(older, db, rows);
    return rows;
}

QString ConfChangeLog::omittedText(qint64 omitted)
{
    return tr("%1 older changes are not shown: the list keeps the newest %2.").arg(omitted).arg(MaxRows);
}

void ConfChangeLog::parseLines(const QStringList &lines, const ParamDatabase *db, QVector<Row> &rows)
{
    for (const QString &line : lines) {
        const bool hasPieces = line.contains(Separator);
        if (!line.contains(QLatin1String("Setting change"))) {
            // A write line: its time and what was written.
            if (hasPieces)
                rows.append({timeOf(headOf(line)), bodyOf(line)});
            continue;
        }
        if (!hasPieces) {
            rows.append({QString(), line});
            continue;
        }
        const QString head = headOf(line);
        const QString body = bodyOf(line);
        const int open = head.indexOf(QLatin1Char('('));
        const QString lead = open < 0 ? head : head.left(open);
        const int arrow = body.indexOf(QLatin1String("=>"));
        QString name = arrow < 0 ? body : body.left(arrow);
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        const int lastArrow = body.lastIndexOf(QLatin1String("=>"));
        QString value;
        if (lastArrow >= 0) {
            value = body.mid(lastArrow + 2);
            value = value.left(value.indexOf(QLatin1Char(' ')));
        }
        QString display;
        bool settingGroup = false;
        if (db) {
            const db_param_handle_t handle = db->handleByName(name);
            const db_param_desc_t *desc = nullptr;
            if (handle != 0 && db->descriptor(handle, desc) == 0 && desc) {
                display = db->nameOfDescriptor(desc);
                settingGroup = desc->settingGroup();
            }
        }
        // Without the parameter's text (no package open, or a name it does not know) the line's own
        // name is shown: a change with no name says nothing.
        if (display.isEmpty())
            display = name.trimmed();
        QString change = lead + QLatin1String(" :") + QLatin1String("Setting change: ") + display;
        if (settingGroup)
            change += QLatin1String(" SG: ") + name.right(1) + QLatin1Char(' ');
        change += QLatin1String(" => ") + value;
        rows.append({timeOf(head), change});
    }
}

void ConfChangeLog::updateLog()
{
    clear();
    QFile file(m_logFile);
    // A package or relay without a log has nothing to show; only a log that is there and cannot
    // be read is worth a word.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcOperation, "Error opening general.log.");
        return;
    }
    if (file.size() > m_maxFileSize) {
        m_model->appendRow({new QStandardItem, new QStandardItem(tr("The log is larger than %1 bytes and was not read.")
                                                                     .arg(m_maxFileSize))});
    } else {
        qint64 omitted = 0;
        for (const Row &row : readLog(file, m_paramDb, MaxRows, &omitted)) {
            auto *time = new QStandardItem(row.time);
            auto *change = new QStandardItem(row.change);
            time->setEditable(false);
            change->setEditable(false);
            m_model->appendRow({time, change});
        }
        if (omitted > 0)
            m_model->appendRow({new QStandardItem, new QStandardItem(omittedText(omitted))});
    }
    // Once after all rows rather than after each: the same widths without measuring the list n times.
    m_view->resizeColumnToContents(0);
    m_view->resizeColumnToContents(1);
}
