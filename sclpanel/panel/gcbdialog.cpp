/*
 * Spreads a GOOSE control block over line edits and builds a new block from their text. Validators
 * are installed before the textChanged connections, so a later change, typed or made by
 * setGseControl, colours the border by the same test that okClicked applies. Values without an
 * editor are kept aside on loading and put back on reading. The caller supplies the names already
 * taken before the user presses OK, since an empty list refuses nothing.
 */
#include "gcbdialog.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace sclpanel {

namespace {

QRegularExpressionValidator *pattern(const QString &expression, QObject *owner)
{
    // The edit is the validator's parent and deletes it, so nobody else may.
    return new QRegularExpressionValidator(QRegularExpression(expression), owner);
}

} // namespace

GcbDialog::GcbDialog()
    : QDialog(nullptr)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedWidth(350);
    setupValidators();
    buildLayout();
    // goIdEdit is left out because it has no validator: isAcceptable would report false and its
    // border would turn red whatever it held.
    for (QLineEdit *edit :
        {&appIdEdit, &vlanPriorityEdit, &vlanIdEdit, &macEdit, &confRevEdit, &nameEdit, &minTimeEdit, &maxTimeEdit})
        connect(edit, &QLineEdit::textChanged, this, [edit] { updateBorder(edit); });
    connect(&okButton, &QPushButton::clicked, this, &GcbDialog::okClicked);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

GcbDialog::~GcbDialog() = default;

void GcbDialog::setupValidators()
{
    nameEdit.setMaxLength(32);
    // An SCL control block name: an ASCII letter, then letters, digits and underscores.
    nameEdit.setValidator(pattern(QStringLiteral("[A-Za-z][0-9A-Za-z_]*"), &nameEdit));
    goIdEdit.setMaxLength(129);
    goIdEdit.setPlaceholderText(QStringLiteral("GSE_CB_ID"));
    // An unfinished entry such as 00A can be typed but is not yet acceptable, so it stays red
    // until the fourth character.
    appIdEdit.setValidator(pattern(QStringLiteral("[0-9A-F]{4}"), &appIdEdit));
    appIdEdit.setPlaceholderText(QStringLiteral("0x0000-0xFFFF"));
    // A pattern, not an integer range: a range lets 8 through as a first digit still to be completed.
    vlanPriorityEdit.setValidator(pattern(QStringLiteral("[0-7]"), &vlanPriorityEdit));
    vlanPriorityEdit.setPlaceholderText(QStringLiteral("0-7"));
    vlanIdEdit.setValidator(pattern(QStringLiteral("[0-9A-F]{3}"), &vlanIdEdit));
    vlanIdEdit.setPlaceholderText(QStringLiteral("0x000-0xFFF"));
    macEdit.setValidator(pattern(QStringLiteral("01-0C-CD-01-[0-9A-F]{2}-[0-9A-F]{2}"), &macEdit));
    // The mask turns letters to upper case, which the pattern requires, and text() keeps the
    // hyphens, which the pattern expects too.
    macEdit.setInputMask(QStringLiteral(">HH-HH-HH-HH-HH-HH;_"));
    confRevEdit.setValidator(pattern(
        QStringLiteral("([4][0-2][0-9][0-4][0-9][0-6][0-7][0-2][0-9][0-5])|([1-3][0-9]{0,9})|([1-9][0-9]{0,8})"),
        &confRevEdit));
    confRevEdit.setPlaceholderText(QStringLiteral("1-4294967295"));
    confRevEdit.setToolTip(QStringLiteral("1-4294967295"));
    for (QLineEdit *time : {&minTimeEdit, &maxTimeEdit}) {
        // A 1 can be typed because it may grow into 10, but it counts as unfinished, so the border
        // is red and OK refuses it.
        time->setValidator(new QIntValidator(2, 59999, time));
        time->setPlaceholderText(QStringLiteral("2-59999"));
        time->setToolTip(QStringLiteral("2-59999"));
    }
}

void GcbDialog::buildLayout()
{
    auto *form = new QFormLayout;
    // A section heading: the label stands alone and an empty widget fills the field side.
    form->addRow(&gseLabel, new QWidget);
    form->addRow(&appIdLabel, &appIdEdit);
    form->addRow(&vlanPriorityLabel, &vlanPriorityEdit);
    form->addRow(&vlanIdLabel, &vlanIdEdit);
    form->addRow(&macLabel, &macEdit);
    form->addRow(&minTimeLabel, &minTimeEdit);
    form->addRow(&maxTimeLabel, &maxTimeEdit);
    form->addRow(QString(), new QWidget);
    form->addRow(QString(), new QWidget);
    form->addRow(&gseControlLabel, new QWidget);
    form->addRow(&nameLabel, &nameEdit);
    form->addRow(&goIdLabel, &goIdEdit);
    form->addRow(&confRevLabel, &confRevEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    auto *layout = new QVBoxLayout(this);
    // The layouts make the member widgets children of the dialog. This does not delete them twice:
    // members are destroyed before the base class deletes its remaining children, and each leaves
    // the child list as it goes.
    layout->addLayout(form);
    layout->addWidget(&noteLabel);
    layout->addLayout(buttons);
    retranslate();
}

// Runs once from buildLayout and again on each language change. okClicked takes field names from
// these labels, so its messages follow the current language.
void GcbDialog::retranslate()
{
    gseLabel.setText(tr("GSE"));
    appIdLabel.setText(tr("App ID:"));
    vlanPriorityLabel.setText(tr("VLAN priority:"));
    vlanIdLabel.setText(tr("VLAN ID:"));
    macLabel.setText(tr("MAC address:"));
    minTimeLabel.setText(tr("Min time (ms)*:"));
    maxTimeLabel.setText(tr("Max time (ms)*:"));
    gseControlLabel.setText(tr("GSEControl"));
    nameLabel.setText(tr("Name*:"));
    goIdLabel.setText(tr("GOOSE ID*:"));
    confRevLabel.setText(tr("Config revision:"));
    noteLabel.setText(tr("*Shall only be changed in firmware v2.5.7+"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    nameEdit.setToolTip(tr("Max 32 characters."));
    goIdEdit.setToolTip(tr("Default: GSE_CB_ID, max 129 characters"));
    appIdEdit.setToolTip(tr("Shall be 4 characters.\nCharacters shall be limited to 0 to 9 and A to F."));
    vlanPriorityEdit.setToolTip(tr("Shall be a single character.\nCharacters shall be limited to 0 to 7."));
    vlanIdEdit.setToolTip(tr("Shall be 3 characters.\nCharacters shall be limited to 0 to 9 and A to F."));
    macEdit.setToolTip(
        tr("Shall be 6 groups of 2 visible characters separated by hyphens(\u2013).\nCharacters shall be "
           "limited to 0 to 9 and A to F.\nMust starts with 01-0C-CD-01 for GOOSE."));
}

void GcbDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void GcbDialog::setGseControl(const GseControl &gseControl)
{
    // The IED names and the logical device instance have no field here; gseControl() writes them
    // back unchanged, so an edit does not lose them.
    keptIedNames = gseControl.iedNames();
    const Gse &gse = gseControl.gse();
    keptLdInst = gse.ldInst();
    // setText is not held to the validator: a stored value of the wrong form is shown in red and
    // blocks OK instead of being dropped.
    appIdEdit.setText(gse.appId());
    vlanPriorityEdit.setText(gse.vlanPriority());
    vlanIdEdit.setText(gse.vlanId());
    macEdit.setText(gse.macAddress());
    minTimeEdit.setText(QString::number(gse.minTime()));
    maxTimeEdit.setText(QString::number(gse.maxTime()));
    nameEdit.setText(gseControl.name());
    goIdEdit.setText(gseControl.appId());
    confRevEdit.setText(QString::number(gseControl.confRev()));
}

GseControl GcbDialog::gseControl() const
{
    GseControl result;
    result.setName(nameEdit.text());
    // toUInt gives 0 for text that is no number; okClicked keeps such text from being accepted, so
    // read the result after the dialog was accepted.
    result.setConfRev(confRevEdit.text().toUInt(nullptr, 10));
    result.setIedNames(keptIedNames);
    // Two different IDs share the name appId: the GOOSE ID field fills that of the control block,
    // the App ID field that of its address.
    result.setAppId(goIdEdit.text());
    Gse gse;
    gse.setAppId(appIdEdit.text());
    gse.setMacAddress(macEdit.text());
    gse.setVlanId(vlanIdEdit.text());
    gse.setVlanPriority(vlanPriorityEdit.text());
    gse.setMinTime(minTimeEdit.text().toUInt(nullptr, 10));
    gse.setMaxTime(maxTimeEdit.text().toUInt(nullptr, 10));
    gse.setLdInst(keptLdInst);
    result.setGse(gse);
    return result;
}

bool GcbDialog::isAcceptable(QLineEdit *edit)
{
    // validate() takes the text by reference and may change it, so it works on a copy. Only a
    // complete entry passes; an unfinished one, or an edit without a validator, gives false.
    QString text = edit->text();
    int pos = 0;
    return edit->validator() && edit->validator()->validate(text, pos) == QValidator::Acceptable;
}

// Replaces only the colour of an existing border so that other styling survives. The first call on
// an unstyled edit appends "border: 1px solid #FF0000"; when the text becomes valid, the # is
// found at position 18 and the seven characters from there become #26C6DA. A border without a #
// keeps its colour.
void GcbDialog::updateBorder(QLineEdit *edit)
{
    const QLatin1String colour(isAcceptable(edit) ? "#26C6DA" : "#FF0000");
    QString sheet = edit->styleSheet();
    const int border = sheet.indexOf(QLatin1String("border:"));
    const int hash = border < 0 ? -1 : sheet.indexOf(QLatin1Char('#'), border);
    if (border < 0)
        sheet += QLatin1String("border: 1px solid ") + colour;
    else if (hash >= 0)
        sheet.replace(hash, 7, colour);
    edit->setStyleSheet(sheet);
}

void GcbDialog::okClicked()
{
    // A red field would reach the file as 0 or as a broken address: the user mends it first.
    const QList<QPair<QLineEdit *, QLabel *>> fields
        = {{&appIdEdit, &appIdLabel}, {&vlanPriorityEdit, &vlanPriorityLabel}, {&vlanIdEdit, &vlanIdLabel},
            {&macEdit, &macLabel}, {&minTimeEdit, &minTimeLabel}, {&maxTimeEdit, &maxTimeLabel},
            {&nameEdit, &nameLabel}, {&confRevEdit, &confRevLabel}};
    // The first bad field ends the check and gets the focus, so the user sees one message at a
    // time and the dialog stays open.
    for (const auto &field : fields) {
        if (!isAcceptable(field.first)) {
            QString label = field.second->text();
            // Makes the label fit a sentence: "Min time (ms)*:" becomes "Min time (ms)", and the
            // message then names the range 2-59999.
            label.remove(QLatin1Char('*'));
            if (label.endsWith(QLatin1Char(':')))
                label.chop(1);
            // The field's placeholder is the form it takes: the refusal says it.
            const QString form = field.first->placeholderText();
            QMessageBox::warning(this, tr("Edit GCB"),
                form.isEmpty() ? tr("%1 is not valid.").arg(label)
                               : tr("%1 is not valid: it takes %2.").arg(label, form),
                QMessageBox::Ok);
            field.first->setFocus();
            return;
        }
    }
    // The list must not contain this block's own name, or leaving the name unchanged would be
    // refused. The comparison is case-sensitive.
    if (usedNames.contains(nameEdit.text())) {
        QMessageBox::warning(this, tr("Edit GCB"), tr("GCB name already used."), QMessageBox::Ok);
        return;
    }
    accept();
}

} // namespace sclpanel
