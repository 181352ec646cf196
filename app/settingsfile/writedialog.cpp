/*
 * Lets the user tick what to send and emits the ticked parts as one signal. The label table, the
 * check boxes and the Commands enum share one index, so a new command needs an entry at the same
 * position in the enum and the table. Presets and boxes act on each other: a preset sets the
 * boxes, and a click on a box puts the preset back to "-". This does not loop, because the boxes
 * report user clicks and not changes made by code.
 */
#include "writedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds source strings that QT_TRANSLATE_NOOP only marks for translation; the constructor looks
// them up with tr, under the same WriteDialog context.
struct BoxText
{
    const char *label;
    const char *toolTip;
};

// In the order of WriteDialog::Commands.
const BoxText boxTexts[WriteDialog::CommandCount] = {
    {QT_TRANSLATE_NOOP("WriteDialog", "Settings"),
        QT_TRANSLATE_NOOP(
            "WriteDialog", "Writes all relay parameters. Parameters are text-, number- & dropdown boxes.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Logic"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes Logic editor, Matrix and I/O configurations (blocking & control).")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Disturbance Recorder"),
        QT_TRANSLATE_NOOP("WriteDialog", "Digital channels selected to record in disturbance recorder.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Mimic"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes mimic and the carousel design.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "IEC 61850"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes CID file currently active in Tools > Communication > IEC61850.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "DNP3"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes DNP3 settings made in Tools > Communication > DNP.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Alarms"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes alarms set in Tools > Events And Logs > Set Alarm Events.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "IEC 103"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes IEC103 settings made in Tools > Communication > IEC103 Map.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "IEC 104"),
        QT_TRANSLATE_NOOP(
            "WriteDialog", "Writes IEC101/104 settings made in Tools > Communication > IEC101/IEC104 map.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "OPCUA"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes OPCUA settings made in Tools > Communication > OPCUA.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Timezone"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes the configured timezone to the relay.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Modbus cfg"),
        QT_TRANSLATE_NOOP("WriteDialog", "Writes the modbus configuration to the relay.")},
    {QT_TRANSLATE_NOOP("WriteDialog", "Sync time"), QT_TRANSLATE_NOOP("WriteDialog", "Sync time")},
};
} // namespace

WriteDialog::WriteDialog(QWidget *parent)
    : QDialog(parent)
{
    // Registration lets the signal's list argument pass through queued connections, which copy
    // arguments by their meta type.
    qRegisterMetaType<WriteDialog::Commands>();
    qRegisterMetaType<QList<WriteDialog::Commands>>();
    setWindowTitle(tr("Write To Relay..."));

    auto *layout = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int i = 0; i < CommandCount; ++i) {
        auto *box = new QCheckBox(tr(boxTexts[i].label), this);
        box->setToolTip(tr(boxTexts[i].toolTip));
        // Fills four rows, column by column: box 5 lands in row 1, column 1, and box 12 in row 0,
        // column 3.
        grid->addWidget(box, i % 4, i / 4);
        // Uses clicked rather than toggled, since setChecked would emit toggled too and a preset
        // would then reset itself while being applied.
        connect(box, &QCheckBox::clicked, this, &WriteDialog::clearPreset);
        boxes << box;
    }
    layout->addLayout(grid);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(1);
    layout->addWidget(line);

    auto *side = new QVBoxLayout;
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(tr("Preset:"), this));
    presets = new QComboBox(this);
    presets->addItems({tr("-"), tr("Configurations"), tr("Everything")});
    presetRow->addWidget(presets);
    side->addLayout(presetRow);
    auto *buttonRow = new QHBoxLayout;
    closeBtn = new QPushButton(tr("Close"), this);
    clearBtn = new QPushButton(tr("Clear Selections"), this);
    writeBtn = new QPushButton(tr("Write"), this);
    buttonRow->addWidget(closeBtn);
    buttonRow->addWidget(clearBtn);
    buttonRow->addWidget(writeBtn);
    side->addLayout(buttonRow);
    layout->addLayout(side);

    // Enter in the dialog must not write by itself.
    writeBtn->setAutoDefault(false);
    // Push buttons in a QDialog start out auto-default, so one left that way could still be
    // pressed by Enter.
    clearBtn->setAutoDefault(false);
    closeBtn->setAutoDefault(false);

    connect(presets, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WriteDialog::presetChanged);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(clearBtn, &QPushButton::clicked, this, &WriteDialog::clearSelections);
    connect(writeBtn, &QPushButton::clicked, this, &WriteDialog::write);
}

void WriteDialog::setSendEnabled(bool enabled)
{
    writeBtn->setEnabled(enabled);
}

// Box i stands for command i, so the list comes out in enum order. With nothing ticked the signal
// is still emitted, with an empty list, which receivers must expect.
void WriteDialog::write()
{
    QList<Commands> commands;
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i)->isChecked())
            commands << Commands(i);
    }
    emit writeRequest(commands);
}

// Preset 1 also unticks the boxes outside its three parts, while preset 2 ticks them all. Index 0
// matches no branch and leaves the boxes alone, which clearPreset relies on to keep the user's
// selection.
void WriteDialog::presetChanged(int index)
{
    if (index == 1) {
        for (int i = 0; i < boxes.size(); ++i)
            boxes.at(i)->setChecked(i == WriteLogic || i == WriteDrec || i == WriteMimic);
    } else if (index == 2) {
        for (QCheckBox *box : qAsConst(boxes))
            box->setChecked(true);
    }
}

void WriteDialog::clearPreset()
{
    presets->setCurrentIndex(0);
}

// The boxes are unticked here because moving the preset to index 0 does not touch them.
void WriteDialog::clearSelections()
{
    for (QCheckBox *box : qAsConst(boxes))
        box->setChecked(false);
    presets->setCurrentIndex(0);
}
