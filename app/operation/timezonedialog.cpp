/*
 * Turns a choice made in three linked lists into one zone name, m_selectedZone. A new region row
 * refills the country list and selects its first row, which refills the zone list, whose own row
 * change stores the name. selectZone() and clear() drive the same chain from code, so the lists
 * and the name are set along one path. The buttons, the emitted signal and the check for unsaved
 * work are all derived from m_selectedZone.
 */
#include "timezonedialog.h"

#include "base/dialogkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TimeZoneDialog::TimeZoneDialog(QWidget *parent, const QString &tableFolder)
    : QDialog(parent)
    , m_regionList(new QListWidget(this))
    , m_countryList(new QListWidget(this))
    , m_zoneList(new QListWidget(this))
    , m_set(new QPushButton(this))
    , m_save(new QPushButton(this))
    , m_close(new QPushButton(this))
    , m_note(new QLabel(this))
{
    resize(577, 332);
    // The object names are half of the wiring: connectSlotsByName() joins a slot to a signal by
    // the pattern on_<object name>_<signal>. Renaming one here without its slot disconnects it,
    // and the compiler does not notice.
    m_regionList->setObjectName(QStringLiteral("listWidget_0"));
    m_countryList->setObjectName(QStringLiteral("listWidget_1"));
    m_zoneList->setObjectName(QStringLiteral("listWidget_2"));
    m_set->setObjectName(QStringLiteral("pushButton_set"));
    m_save->setObjectName(QStringLiteral("save"));
    m_close->setObjectName(QStringLiteral("pushButton_close"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_set);
    buttons->addWidget(m_save);
    buttons->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_regionList);
    lists->addWidget(m_countryList);
    lists->addWidget(m_zoneList);
    lists->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    m_note->setObjectName(QStringLiteral("label_note"));
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    layout->addLayout(lists);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_close);
    layout->addLayout(closeRow);
    retranslate();
    // Has to come after the names are set and before clear() below, which relies on the connected
    // row slots to fill the country and zone lists.
    QMetaObject::connectSlotsByName(this);

    const QString folder = tableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : tableFolder;
    m_regions = ZoneTable::read(folder);
    if (m_regions.isEmpty()) {
        m_tableNote = tr("The time zone table \"zone.tab\" could not be read in %1: only UTC can be chosen.")
                          .arg(QDir::toNativeSeparators(folder));
    }
    // UTC is no country's zone, so the table does not list it; it is offered after the regions.
    m_regions.append(ZoneTable::Region {
        QStringLiteral("UTC"), {ZoneTable::Country {tr("Coordinated Universal Time"), {QStringLiteral("UTC")}}}});
    // The rows are added in the order of m_regions because the slots use a row number directly as
    // an index into it. With the UTC entry appended there is at least one region, so clear() finds
    // a row 0 even without a table.
    for (const ZoneTable::Region &region : qAsConst(m_regions))
        m_regionList->addItem(region.name);
    clear();
    showNote();
    DialogKeys::guard(this);
}

void TimeZoneDialog::retranslate()
{
    setWindowTitle(tr("Time Zones"));
    m_set->setText(tr("Set"));
    m_save->setText(tr("Save"));
    m_close->setText(tr("Close"));
}

// To be called after a change of m_online or m_selectedZone; the buttons do not follow these
// fields by themselves. As m_online starts as false, Set stays disabled until setOnline(true).
void TimeZoneDialog::updateButtons()
{
    // No empty zone is ever saved or sent.
    m_set->setEnabled(m_online && !m_selectedZone.isEmpty());
    m_save->setEnabled(!m_selectedZone.isEmpty());
}

void TimeZoneDialog::setOnline(bool online)
{
    m_online = online;
    updateButtons();
}

void TimeZoneDialog::clear()
{
    m_selectedZone.clear();
    // Refilled from the first region even when it is current already.
    m_regionList->setCurrentRow(-1);
    // The change from -1 to 0 runs the whole chain before this call returns, so m_selectedZone
    // already holds the first zone in the lines below.
    m_regionList->setCurrentRow(0);
    updateButtons();
    // Comes last so that the zone just selected becomes the stored state to compare with; earlier,
    // the cleared name would be taken and the fresh dialog would count as unsaved.
    markPackageWorkSaved();
}

QString TimeZoneDialog::noteText() const
{
    return m_note->text();
}

void TimeZoneDialog::showNote()
{
    // Rebuilt from both fields on each call, so that one notice can go while the other stays; with
    // neither, the label is hidden and takes no room.
    QStringList notes;
    if (!m_tableNote.isEmpty())
        notes << m_tableNote;
    if (!m_unknownZone.isEmpty()) {
        notes << tr("The time zone \"%1\" of the settings file is not in the zone table. It is kept as it is "
                    "unless you choose another zone.")
                     .arg(m_unknownZone);
    }
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());
}

void TimeZoneDialog::selectZone(const QString &zone)
{
    if (zone.isEmpty())
        return;
    bool found = false;
    for (int r = 0; r < m_regions.size(); ++r) {
        const QVector<ZoneTable::Country> &countries = m_regions.at(r).countries;
        for (int c = 0; c < countries.size(); ++c) {
            const QStringList &zones = countries.at(c).zones;
            for (int z = 0; z < zones.size(); ++z) {
                if (zones.at(z) != zone)
                    continue;
                // The order matters: each call refills the list to its right and puts it on row 0,
                // so setting the zone row before the region row would lose it. The loops run on
                // after a match, which lets a later occurrence replace an earlier one.
                m_regionList->setCurrentRow(r);
                m_countryList->setCurrentRow(c);
                m_zoneList->setCurrentRow(z);
                found = true;
            }
        }
    }
    // A zone the table does not list is not shown as another one: no zone is chosen, and the
    // dialog says which it was.
    m_unknownZone = found ? QString() : zone;
    if (!found) {
        // Without a current row, a later choice of even the first zone is a change and reaches the
        // slot. That slot ignores -1, which is why m_selectedZone is emptied separately below.
        m_zoneList->setCurrentRow(-1);
        // Nothing is highlighted: no listed zone is the one of the file.
        m_regionList->clearSelection();
        m_countryList->clearSelection();
        m_zoneList->clearSelection();
        m_selectedZone.clear();
        updateButtons();
    }
    showNote();
}

void TimeZoneDialog::on_listWidget_0_currentRowChanged(int currentRow)
{
    // Row -1 means no current row, as when clear() resets the list; the other two lists then keep
    // their contents until a valid row follows.
    if (currentRow < 0 || currentRow >= m_regions.size())
        return;
    m_countryList->clear();
    for (const ZoneTable::Country &country : m_regions.at(currentRow).countries)
        m_countryList->addItem(country.name);
    // Emptying the list left it without a current row, so row 0 is a change and passes the choice
    // on to the zone list.
    m_countryList->setCurrentRow(0);
}

void TimeZoneDialog::on_listWidget_1_currentRowChanged(int currentRow)
{
    // A country row has a meaning only within its region, so both rows are needed to find the
    // zones.
    const int region = m_regionList->currentRow();
    if (currentRow < 0 || region < 0 || region >= m_regions.size())
        return;
    const QVector<ZoneTable::Country> &countries = m_regions.at(region).countries;
    if (currentRow >= countries.size())
        return;
    m_zoneList->clear();
    m_zoneList->addItems(countries.at(currentRow).zones);
    m_zoneList->setCurrentRow(0);
}

void TimeZoneDialog::on_listWidget_2_currentRowChanged(int currentRow)
{
    if (currentRow < 0)
        return;
    m_selectedZone = m_zoneList->item(currentRow)->text();
    if (!m_unknownZone.isEmpty() && m_zoneList->hasFocus()) {
        m_unknownZone.clear();
        showNote();
    }
    updateButtons();
}

void TimeZoneDialog::on_pushButton_set_clicked()
{
    if (!m_selectedZone.isEmpty())
        emit timeZoneChosen(m_selectedZone, false);
}

void TimeZoneDialog::on_save_clicked()
{
    // The second argument is the only difference from Set: true asks for storing without sending.
    if (!m_selectedZone.isEmpty())
        emit timeZoneChosen(m_selectedZone, true);
}

// Compares names and does not track edits, so going back by hand to the stored zone leaves nothing
// unsaved.
bool TimeZoneDialog::hasUnsavedPackageWork() const
{
    // With no zone chosen there is nothing to save (a zone the table lacks is kept as it is).
    return !m_selectedZone.isEmpty() && m_selectedZone != m_packageZone;
}

QString TimeZoneDialog::packageEditorName() const
{
    return tr("Time Zones window");
}

bool TimeZoneDialog::takeInPackageWork()
{
    // The main window stores the zone and marks it saved; a write it could not make (and has told)
    // leaves it unsaved.
    on_save_clicked();
    // Gives the right answer only if the receiver of timeZoneChosen has called
    // markPackageWorkSaved() before the emit returns; with a queued connection the zone would
    // still count as unsaved here.
    return !hasUnsavedPackageWork();
}

void TimeZoneDialog::on_pushButton_close_clicked()
{
    close();
}

void TimeZoneDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
