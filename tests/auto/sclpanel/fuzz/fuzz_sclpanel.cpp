// libFuzzer target for SCL files opened in the IEC 61850 panel: the file as a CID (parsing, the FCDA
// check, populateData) or as an SCD (extraction of the relay's IED, the control-block check, the
// empty-dataset clean-up and the GOOSE review), then a walk of every row the tree model shows. Built only with clang
// (-DKX_FUZZ=ON); seeds in tests/data/scl.
#include "domnode.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "sclpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QMessageBox>
#include <QTreeView>

using namespace sclpanel;

namespace {

// Every row and both columns, as a view asks for them; bounded so that a wide tree stays quick.
int walk(const QAbstractItemModel &model, const QModelIndex &parent, int budget)
{
    const int rows = model.rowCount(parent);
    for (int r = 0; r < rows && budget > 0; ++r) {
        for (int c = 0; c < model.columnCount(parent); ++c) {
            const QModelIndex index = model.index(r, c, parent);
            if (!index.isValid() || model.parent(index) != parent)
                std::abort();
            model.data(index);
            model.data(index, Qt::ForegroundRole);
            model.flags(index);
        }
        budget = walk(model, model.index(r, 0, parent), budget - 1);
    }
    return budget;
}

// Closes every modal dialog as soon as it shows: a message box with Ok, anything else rejected. A
// rejected box would not do: the review of an extracted IED's GOOSE subscriptions shows its editor
// again on Cancel, and would never end.
class DialogCloser : public QObject
{
public:
    DialogCloser() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isModal())
            return false;
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (QAbstractButton *ok = box ? box->button(QMessageBox::Ok) : nullptr)
            QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        return false;
    }
};

// Answers the control-block chooser at once: the preselected blocks, but no more than two GOOSE ones.
int chooseControlBlocks(QDialog &chooser)
{
    int goose = 0;
    for (QComboBox *box : chooser.findChildren<QComboBox *>()) {
        if (box->currentText().startsWith(QLatin1String("GSEControl ")) && ++goose > 2)
            box->setCurrentIndex(0);
    }
    return QDialog::Accepted;
}

struct Fixture
{
    Fixture()
        : cid(QStringLiteral("input.cid"))
        , scd(QStringLiteral("input.scd"))
    {
        panel.setIedChooser([](const QStringList &names) { return names.value(0); });
        panel.setControlBlockChooserRunner(chooseControlBlocks);
    }

    FuzzInput cid;
    FuzzInput scd;
    SclPanel panel;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QApplication(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    fuzzQuietMessages();
    // The panel's warnings are message boxes: each is closed as soon as it shows.
    new DialogCloser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Never destroyed, as the application is not: a widget outliving Qt's globals would crash at exit.
    static Fixture &fixture = *new Fixture;
    SclPanel &panel = fixture.panel;
    // The last byte picks the way in, so that every seed is tried both ways.
    if (size > 0 && (data[size - 1] & 1)) {
        const QString path = fixture.scd.write(data, size);
        panel.setFileChooser([path](const FileRequest &) { return path; });
        panel.openExistingFileHandler();
    } else {
        panel.openCidFile(fixture.cid.write(data, size));
    }
    if (panel.document()) {
        const QAbstractItemModel *model = panel.findChild<QTreeView *>()->model();
        walk(*model, QModelIndex(), 20000);
        panel.fileEdition();
        panel.objectControlModel();
        panel.isAnyFcdaWithoutDoName();
        panel.saveKxsHandler();
    }
    panel.clear();
    return 0;
}
