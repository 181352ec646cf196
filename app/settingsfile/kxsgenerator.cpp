/*
 * Turns a firmware package into a .kxs settings package in two stages that share workDir.
 * openFirmware() empties that folder and starts the unpacking; when the archiver finishes,
 * zipFinished() sees zipMode 0 and goes on to readUnpackedPackage(), which works out the package's
 * kind and shows the matching input rows. generateKxs() then checks the input, and runGeneration()
 * derives the menu (and, from an order code, the values), packs the members and calls
 * zipFinished() with zipMode 1. setWorkDirectory() has to come first, and deviceTypes must keep
 * the order of the combo box.
 */
#include "kxsgenerator.h"

#include "filereplace.h"
#include "packagearchiver.h"
#include "settingsfilelog.h"
#include "settingspackage.h"
#include "ui_kxsgenerator.h"

#include "paramdb/hardwareconfigwriter.h"
#include "paramdb/menutemplate.h"
#include "paramdb/mkmenu.h"
#include "base/appglobals.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

const QString FilesFolder = QStringLiteral("files");
const QString MenuFileName = QStringLiteral("menustruct.xml");
const QString ValuesFileName = QStringLiteral("values.txt");
const QString GeneratorFolderName = QStringLiteral("kxs_gen");
// Longest meta.txt that is read; the file holds a few lines.
constexpr qint64 MaxMetaBytes = 64 * 1024;

// A file that cannot be opened gives the same empty text as an empty one; mkmenuVersion() then
// answers 0 and the package counts as an older one.
QString readMetaFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(MaxMetaBytes));
}

} // namespace

KxsGenerator::KxsGenerator(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::KxsGenerator)
    , process(new PackageArchiver(this))
{
    form->setupUi(this);
    process->setProgram(PackageArchiver::defaultProgram());
    // Firmware packages carry the maker's firmware images.
    process->setLimits(MemberLimits::firmware());
    // Generate stays off until validateOC() accepts an order code, or an older package has been
    // read and both a type and a destination are given.
    form->pushButton_Generate->setEnabled(false);
    connect(form->pushButton_browseFW, &QPushButton::clicked, this, &KxsGenerator::browseFW);
    connect(form->pushButton_browseDestination, &QPushButton::clicked, this, &KxsGenerator::browseDestination);
    connect(form->pushButton_validate_ordercode, &QPushButton::clicked, this, &KxsGenerator::validateOC);
    connect(form->pushButton_Generate, &QPushButton::clicked, this, &KxsGenerator::generateKxs);
    connect(process, &PackageArchiver::finished, this, &KxsGenerator::onArchiverFinished);
    connect(form->comboBox_types, &QComboBox::currentTextChanged, this, &KxsGenerator::updateGenerateButton);
    connect(form->lineEdit_destination, &QLineEdit::textChanged, this, &KxsGenerator::updateGenerateButton);
}

// Runs when the type or the destination changes, but acts for older packages alone. With an
// order-code package the button follows validateOC() and codeValidated instead.
void KxsGenerator::updateGenerateButton()
{
    // The order-code row is hidden for older packages, and its Validate button with it.
    if (olderPackageRead) {
        form->pushButton_Generate->setEnabled(
            !form->comboBox_types->currentText().isEmpty() && !form->lineEdit_destination->text().trimmed().isEmpty());
    }
}

void KxsGenerator::showBusy(const QString &label)
{
    // Made at first use: a hidden busy indicator is no business of the window that owns the dialog.
    if (!progress) {
        progress = new QProgressDialog(this);
        // An empty text removes the cancel button, and the range 0 to 0 turns the bar into a
        // moving indicator without a percentage.
        progress->setCancelButtonText(QString());
        progress->setRange(0, 0);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        hideBusy();
    }
    progress->setLabelText(label);
    progress->show();
}

void KxsGenerator::hideBusy()
{
    // reset() also stops the timer that would show the dialog again by itself.
    if (progress) {
        progress->reset();
        progress->hide();
    }
}

KxsGenerator::~KxsGenerator()
{
    // The generated form class is no QObject, so no parent deletes it; the widgets it set up are
    // children of the dialog and go with that.
    delete form;
}

// The path is not checked here but in clearWorkDir(), whenever the folder is to be emptied. One
// that isGeneratorFolder() refuses, an empty one included, makes openFirmware() stop with a
// warning.
void KxsGenerator::setWorkDirectory(const QString &path)
{
    workDir = path;
}

// "Master45-1.20-x.zip" gives "Master45-1.20"; another name needs at least four parts and keeps
// three, so "A-B-C-1.zip" gives "A-B-C". Fewer parts give an empty name. With empty parts kept,
// split() returns at least one part, so first() is valid for an empty path too.
QString KxsGenerator::firmwareName(const QString &firmwarePath)
{
    const QString name = firmwarePath.mid(firmwarePath.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList parts = name.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.first() == QLatin1String("Master45"))
        return parts.size() >= 3 ? parts.at(0) + QLatin1Char('-') + parts.at(1) : QString();
    return parts.size() >= 4 ? parts.mid(0, 3).join(QLatin1Char('-')) : QString();
}

int KxsGenerator::mkmenuVersion(const QString &metaText)
{
    const QStringList lines = metaText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Exactly one space may separate the two fields: "MKMENU_VERSION 2" gives 2, while a
        // doubled space makes three fields and the line is passed over. The first matching line
        // decides, and a value that is no number gives 0.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (fields.size() == 2 && fields.at(0) == QLatin1String("MKMENU_VERSION"))
            return fields.at(1).toInt();
    }
    return 0;
}

// The texts and `types` have to stay in step, because runGeneration() looks up the chosen type by
// the combo box index. For an edition other than EditionLumo the types are shown unchanged.
QStringList KxsGenerator::displayNames(QStringList *types, int edition)
{
    if (edition != EditionLumo)
        return *types;
    QStringList shown;
    for (int i = 0; i < types->size();) {
        const QString type = types->at(i);
        if (type.isEmpty()) {
            shown.append(type);
            ++i;
            continue;
        }
        if (type.startsWith(QLatin1String("K557"))) {
            // The next type moves into place i, so i must not advance here; otherwise that type
            // would be skipped.
            types->removeAt(i);
            continue;
        }
        QString name = type;
        const int digit = name.startsWith(QLatin1String("IF")) ? 2 : 1;
        // The character after the leading letter or "IF" becomes 9, and then two prefixes are
        // exchanged: "P582" turns into "P982" and is shown as "WN482", while "IF10" is shown as
        // "IF90". The size check covers a type too short to have that character. `types` keeps the
        // real name.
        if (digit < name.size())
            name[digit] = QLatin1Char('9');
        if (name.startsWith(QLatin1String("P982")))
            name.replace(0, 4, QStringLiteral("WN482"));
        else if (name.startsWith(QLatin1String("L982")))
            name.replace(0, 4, QStringLiteral("LE482"));
        shown.append(name);
        ++i;
    }
    return shown;
}

bool KxsGenerator::isPackedMember(const QString &name)
{
    return name.compare(QLatin1String("SERVER.CID"), Qt::CaseInsensitive) != 0;
}

// With a CPU DI mode below 'D', two DI cards, one DO card, no ARC card and one HSO card the result
// is {3 + 16, 5 + 5, 0, 3}, that is {19, 10, 0, 3}. runGeneration() hands the four to mkmenu() in
// this order.
QList<int> KxsGenerator::orderCodeCounts(const OrderCode &code)
{
    const int di = (code.cpuDiMode() < 'D' ? 3 : 2) + 8 * code.diCards();
    return {di, 5 + 5 * code.doCards(), code.arcCards(), 3 * code.hsoCards()};
}

bool KxsGenerator::isGeneratorFolder(const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    // cleanPath() resolves ".." before the name is compared, so "/data/kxs_gen/.." is judged as
    // "/data" and refused. A symbolic link is refused because the files behind it lie elsewhere,
    // and so is a kxs_gen directly below a root.
    const QFileInfo info(QDir::cleanPath(path));
    return info.fileName() == GeneratorFolderName && !info.isSymLink() && !QDir(info.absolutePath()).isRoot();
}

bool KxsGenerator::clearWorkDir()
{
    if (!isGeneratorFolder(workDir)) {
        qCWarning(lcSettingsFile) << "Not emptying the generator folder" << workDir;
        return false;
    }
    // The path is cleaned in the same way as in the check, so that the folder removed is the one
    // that was judged.
    return SettingsPackage::removeDirectory(QDir::cleanPath(workDir), true);
}

void KxsGenerator::browseFW()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Choose firmware file"), QString(), tr("Firmware zip") + QStringLiteral(" (*.zip *.box)"));
    if (!path.isEmpty())
        openFirmware(path);
}

void KxsGenerator::openFirmware(const QString &path)
{
    form->lineEdit_fwPath->setText(path);
    // A running job has to stop before its folder is emptied, and zipMode must be 0 before
    // unpacking starts, or zipFinished() would not read the package. The mkpath() call makes sure
    // that the folder exists after the emptying.
    process->cancel();
    zipMode = 0;
    if (!clearWorkDir() || !QDir().mkpath(workDir)) {
        QMessageBox::warning(
            this, windowTitle(), tr("Cannot prepare the work folder %1.").arg(QDir::toNativeSeparators(workDir)));
        return;
    }
    showBusy(tr("Finding device types..."));
    process->startUnpack(path, workDir, PackageArchiver::KeepFolders);
}

void KxsGenerator::browseDestination()
{
    // A cancelled dialog returns an empty path, and the destination entered before then stays.
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Choose destination"), QString(), tr("Kxs file") + QStringLiteral(" (*.kxs)"));
    if (!path.isEmpty())
        form->lineEdit_destination->setText(path);
}

void KxsGenerator::onArchiverFinished(bool ok)
{
    unpackOk = ok;
    zipFinished();
}

void KxsGenerator::zipFinished()
{
    if (zipMode == 0) {
        readUnpackedPackage();
        return;
    }
    if (zipMode != 1)
        return;
    hideBusy();
    if (QMessageBox::question(
            this, windowTitle(), tr("Kxs file generated. Open this file now?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        emit openFileRequested(destination);
}

void KxsGenerator::readUnpackedPackage()
{
    // Cleared before the combo box, whose change signal runs updateGenerateButton(): while the
    // flag is false, a half-filled list cannot switch the button. The other state of the last
    // package goes as well, so a failed unpacking leaves no types behind.
    olderPackageRead = false;
    deviceTypes.clear();
    form->comboBox_types->clear();
    mkmenuVersionValue = 0;
    orderCode = OrderCode();
    if (!unpackOk) {
        hideBusy();
        QMessageBox::warning(
            this, windowTitle(), tr("Cannot unpack the firmware package. %1").arg(process->errorString()));
        return;
    }

    const QStringList files = QDir(workDir).entryList(QDir::Files);
    if (files.contains(QStringLiteral("meta.txt")))
        mkmenuVersionValue = mkmenuVersion(readMetaFile(workDir + QStringLiteral("/meta.txt")));

    const bool orderCodeMode = this->orderCodeMode();
    form->label_ordercode->setVisible(orderCodeMode);
    form->lineEdit_ordercode->setVisible(orderCodeMode);
    form->pushButton_validate_ordercode->setVisible(orderCodeMode);
    form->label_devType->setVisible(!orderCodeMode);
    form->comboBox_types->setVisible(!orderCodeMode);
    // Without fw.zip and fw_n.zip in the top folder, the menu of an older package is made from a
    // template, and the DI, DO and ARC spin boxes appear because their counts go into it.
    templateMode = !files.contains(QStringLiteral("fw.zip")) && !files.contains(QStringLiteral("fw_n.zip"));
    const bool counts = !orderCodeMode && templateMode;
    for (QWidget *w : {static_cast<QWidget *>(form->label_DI), static_cast<QWidget *>(form->spinBox_DI),
             static_cast<QWidget *>(form->label_DO), static_cast<QWidget *>(form->spinBox_DO),
             static_cast<QWidget *>(form->label_ARC), static_cast<QWidget *>(form->spinBox_ARC)})
        w->setVisible(counts);

    if (!orderCodeMode) {
        const QDir menus(workDir + QStringLiteral("/menustruct"));
        const QFileInfoList families = menus.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QFileInfo &family : families) {
            // Each folder below menustruct is taken as a family and its entries as device types;
            // loose files and W7VV are passed over.
            if (!family.isDir() || family.fileName() == QLatin1String("W7VV"))
                continue;
            deviceTypes += QDir(family.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        }
        if (templateMode) {
            // Template mode needs just the part before the first dash, so "K5-32" becomes "K5".
            // Otherwise the whole entry name stays, because runGeneration() builds the file's path
            // from it.
            for (QString &type : deviceTypes)
                type = type.section(QLatin1Char('-'), 0, 0);
        }
        form->comboBox_types->addItems(displayNames(&deviceTypes, edition()));
        olderPackageRead = true;
        updateGenerateButton();
    } else {
        // codeValidated can still be true from the package opened before, although orderCode was
        // reset above. generateKxs() therefore validates the entered text again before using it.
        form->pushButton_Generate->setEnabled(codeValidated);
    }
    hideBusy();
}

bool KxsGenerator::validateOC()
{
    // The parsed code is stored even when it is invalid, so callers have to go by the return
    // value. It reflects the text of this moment; later edits of the field count only after
    // another call.
    orderCode = OrderCode(form->lineEdit_ordercode->text().trimmed());
    orderCode.logFields();
    codeValidated = orderCode.isValid();
    if (codeValidated) {
        form->pushButton_Generate->setEnabled(true);
        return true;
    }
    QMessageBox::warning(
        this, windowTitle(), tr("Please enter valid order code. Error code ") + QString::number(orderCode.errorCode()));
    form->pushButton_Generate->setEnabled(false);
    return false;
}

void KxsGenerator::generateKxs()
{
    const auto refuse = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
    if (form->lineEdit_fwPath->text().isEmpty())
        return refuse(tr("Please select a firmware zip file."));
    // Kept in a member because packMembers() writes to this path and zipFinished() offers the same
    // one for opening.
    destination = form->lineEdit_destination->text();
    if (destination.isEmpty())
        return refuse(tr("Please select the destination."));
    if (form->comboBox_types->currentText().isEmpty() && !orderCodeMode())
        return refuse(tr("Please select device type."));
    if (!QFileInfo::exists(form->lineEdit_fwPath->text()))
        return refuse(tr("File does not exist."));
    // An older package names its device by type: the order code, hidden then, is not asked for.
    if (orderCodeMode() && !validateOC())
        return;
    showBusy(tr("Generating kxs..."));
    runGeneration();
}

void KxsGenerator::fail(const QString &text)
{
    // Hidden first: the message box waits for the user, and the work has already ended.
    hideBusy();
    QMessageBox::warning(this, windowTitle(), text);
}

void KxsGenerator::runGeneration()
{
    const QString filesDir = workDir + QLatin1Char('/') + FilesFolder;
    if (!QFileInfo(filesDir).isDir())
        return fail(tr("Failed to create .kxs file. Cannot find the files directory."));
    zipMode = 1;

    QStringList members;
    // Listed before anything is written: later the list would also pick up values_new.txt, which
    // the order-code branch puts into this same folder. Links and subfolders are left out.
    const QFileInfoList entries = QDir(filesDir).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (isPackedMember(entry.fileName()))
            members.append(filesDir + QLatin1Char('/') + entry.fileName());
    }
    const QString menuOutput = workDir + QLatin1Char('/') + MenuFileName;
    QString menuSource;
    const int index = form->comboBox_types->currentIndex();

    if (orderCodeMode()) {
        const HardwareConfigWriter writer(filesDir + QLatin1Char('/'), orderCode);
        const QString newValues = filesDir + QStringLiteral("/values_new.txt");
        ValidatorFlags validators;
        QString error;
        // Success is judged by an empty error text. The same validators object goes on to
        // mkmenu(), so the values are written before the menu.
        writer.writeValues(newValues, validators, &error, firmwareName(form->lineEdit_fwPath->text()));
        if (!error.isEmpty())
            return fail(tr("Failed to create .kxs file. %1").arg(error.trimmed()));
        const QList<int> counts = orderCodeCounts(orderCode);
        if (mkmenu(counts.at(0), counts.at(1), counts.at(2), counts.at(3), filesDir + QLatin1Char('/') + MenuFileName,
                menuOutput, &validators, &error)
            != MkmenuDone)
            return fail(tr("Failed to create .kxs file. %1").arg(error.trimmed()));
        // The list still names the package's own menustruct.xml, so its entry is redirected to the
        // derived file. The entry of values.txt is treated in the same way below.
        const int menuAt = members.indexOf(filesDir + QLatin1Char('/') + MenuFileName);
        if (menuAt >= 0)
            members[menuAt] = menuOutput;
        const QString values = workDir + QLatin1Char('/') + ValuesFileName;
        if (!QFile::rename(newValues, values))
            return fail(tr("Failed to create .kxs file. Cannot rename values."));
        const int valuesAt = members.indexOf(filesDir + QLatin1Char('/') + ValuesFileName);
        if (valuesAt >= 0)
            members[valuesAt] = values;
    } else {
        // value() gives an empty type for an index outside the list, such as -1 when nothing is
        // selected.
        const QString type = deviceTypes.value(index);
        if (templateMode) {
            const QString field = form->lineEdit_ordercode->text().section(QLatin1Char('-'), 3, 3);
            // Fields count from 0, so this is the fourth one: "A-B-C-RDR" holds two R and gives 6,
            // and a text with fewer fields gives 0.
            const quint32 hs = 3 * quint32(field.count(QLatin1Char('R')));
            const MenuTemplate menu(workDir + QStringLiteral("/menustruct"), type, true);
            menuSource = menu.menuStructPath(quint32(form->spinBox_DI->value()), quint32(form->spinBox_DO->value()),
                quint32(form->spinBox_ARC->value()));
            qCDebug(lcSettingsFile) << menuSource;
            if (!menuSource.isEmpty()) {
                menu.generate(quint32(form->spinBox_DI->value()), quint32(form->spinBox_DO->value()),
                    quint32(form->spinBox_ARC->value()), hs, hs, menuSource);
            }
        } else {
            // The family folder carries the part of the type before the first dash: "K5-32" is
            // looked for at menustruct/K5/K5-32.
            menuSource = workDir + QStringLiteral("/menustruct/") + type.section(QLatin1Char('-'), 0, 0)
                + QLatin1Char('/') + type;
        }
        // An empty menuSource, for which template mode skipped generate(), ends here with the same
        // message as a failed rename.
        if (menuSource.isEmpty() || !QFile::rename(menuSource, menuOutput))
            return fail(tr("Failed to create .kxs file. Cannot rename menustruct."));
        // The files folder may have put a menustruct.xml into the list already. packMembers() lets
        // the later entry of a name win, so the derived menu has to be appended after it.
        members.append(menuOutput);
    }

    qCDebug(lcSettingsFile) << "START KXS GEN ZIP" << menuSource;
    QString error;
    const bool packed = packMembers(members, &error);
    // pack() has returned: 7-Zip has ended and no longer reads the menu output.
    if (QFileInfo::exists(menuOutput) && !QFile::remove(menuOutput))
        qCDebug(lcSettingsFile) << "Cannot remove menustruct" << menuOutput;
    if (!packed)
        return fail(tr("Failed to create .kxs file.") + QLatin1Char('\n') + error);
    zipFinished();
}

bool KxsGenerator::packMembers(const QStringList &members, QString *error)
{
    // 7-Zip stores what it is given by name: the members are gathered in one folder first.
    QTemporaryDir staging(workDir + QStringLiteral("/pack-XXXXXX"));
    // The staging folder deletes itself and its contents when this method returns, on failure too,
    // so the packing has to be over by then.
    if (!staging.isValid()) {
        *error = tr("The folder for the package's members cannot be made.");
        return false;
    }
    QStringList names;
    for (const QString &member : members) {
        const QString name = QFileInfo(member).fileName();
        const QString target = staging.filePath(name);
        // QFile::copy() does not overwrite, so an earlier member of the same name has to go first.
        // Its name is dropped from the list below as well, and 7-Zip gets each name once.
        QFile::remove(target);
        // A copy that a full disk cut short is no member.
        if (!QFile::copy(member, target) || QFileInfo(target).size() != QFileInfo(member).size()) {
            *error = tr("%1 cannot be read.").arg(QDir::toNativeSeparators(member));
            return false;
        }
        names.removeAll(name);
        names.append(name);
    }

    // Written beside the destination under a name of its own and put in place only when complete:
    // 7-Zip would add to an existing archive, and a failed pack leaves the old file as it was.
    const QFileInfo target(destination);
    QString partial;
    {
        // Opening the file reserves a free name in the destination's folder, such as
        // ".site.kxs.Ab12Cd" for "site.kxs". The end of the block destroys the object and removes
        // the empty file, so that 7-Zip creates a new archive under that name. Staying in the same
        // folder also keeps the later rename on one file system.
        QTemporaryFile reserve(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        if (!reserve.open()) {
            *error = tr("%1 cannot be written.").arg(QDir::toNativeSeparators(destination));
            return false;
        }
        partial = reserve.fileName();
    }
    if (!process->pack(partial, staging.path(), names)) {
        *error = process->errorString();
        QFile::remove(partial);
        return false;
    }
    // In one step: until the new package is in place, the old one stays.
    QString why;
    if (!FileReplace::replace(partial, destination, &why)) {
        *error = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(destination), why);
        QFile::remove(partial);
        return false;
    }
    return true;
}

QList<int> KxsGenerator::countIO(QString order_code)
{
    // For "K556-10-00000D-BBC" the sixth character of the third field is D, so the base is 2; two
    // B and one C in the last field give 2 + 16 = 18 DI and 5 + 5 = 10 DO. With K557 in the code
    // the base would be 6. K549 overrides both counts with 11 and 10.
    const QStringList parts = order_code.split(QLatin1Char('-'));
    int base = 3;
    int alternative = 7;
    if (parts.size() >= 3 && parts.at(2).size() > 5) {
        const QChar c = parts.at(2).at(5);
        if (c == QLatin1Char('D') || c == QLatin1Char('E') || c == QLatin1Char('F')) {
            base = 2;
            alternative = 6;
        }
    }
    if (order_code.contains(QLatin1String("K557")))
        base = alternative;
    const QString last = parts.constLast();
    int di = base + 8 * last.count(QLatin1Char('B'));
    int dout = 5 + 5 * last.count(QLatin1Char('C'));
    if (order_code.contains(QLatin1String("K549"))) {
        di = 11;
        dout = 10;
    }
    return {di, dout, int(last.count(QLatin1Char('D'))), int(last.count(QLatin1Char('I')))};
}

void KxsGenerator::closeEvent(QCloseEvent *event)
{
    // Cancelled first, so that no unpacking writes into the folder while it is emptied. Inputs and
    // flags are reset too, because a closed dialog object can be shown again.
    process->cancel();
    if (!workDir.isEmpty())
        clearWorkDir();
    orderCode = OrderCode();
    form->comboBox_types->clear();
    form->lineEdit_fwPath->clear();
    form->lineEdit_destination->clear();
    form->lineEdit_ordercode->clear();
    olderPackageRead = false;
    codeValidated = false;
    // With an order-code package, clearing the fields does not touch the button, so it is switched
    // off here.
    form->pushButton_Generate->setEnabled(false);
    QDialog::closeEvent(event);
}
