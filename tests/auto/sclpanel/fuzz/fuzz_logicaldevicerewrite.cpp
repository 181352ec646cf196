// libFuzzer target for the logical-device rewrite: an SCL file opened as a CID, then the logical-node
// editor accepted with a table changed by the input's first bytes (devices added, cells toggled), so
// that hostile documents go through the whole rebuild of their logical devices and data types.
// Built only with clang (-DKX_FUZZ=ON); seeds in tests/data/scl.
#include "domnode.h"
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "logicalnodedialog.h"
#include "sclpanel.h"

#include <QApplication>
#include <QLocale>
#include <QStandardItemModel>

using namespace sclpanel;

namespace {

const uint8_t *input = nullptr;
size_t inputSize = 0;

// Accepts the logical-node editor after changing its table; every other dialog is left to the closer.
class EditorAcceptor : public QObject
{
public:
    LogicalNodeDialog *editor = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == editor)
            QMetaObject::invokeMethod(
                this, [this] { edit(); }, Qt::QueuedConnection);
        return false;
    }

    void edit()
    {
        const size_t bytes = std::min<size_t>(inputSize, 16);
        for (size_t i = 0; i < bytes; ++i) {
            const uint8_t b = input[i];
            if (b % 7 == 0) {
                editor->addLogicalDevice();
                continue;
            }
            QStandardItemModel *model = editor->tableModel();
            if (model->rowCount() == 0 || model->columnCount() < 3)
                continue;
            const int row = (b * 37 + int(i) * 101) % model->rowCount();
            const int column = 1 + b % (model->columnCount() - 2);
            const QModelIndex index = model->index(row, column);
            if (model->flags(index) & Qt::ItemIsEnabled) {
                const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
        }
        editor->accept();
    }
};

struct Fixture
{
    Fixture()
        : cid(QStringLiteral("input.cid"))
    {
        acceptor.editor = panel.logicalNodeEditor();
    }

    FuzzInput cid;
    SclPanel panel;
    EditorAcceptor acceptor;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    fuzzQuietMessages();
    new FuzzDialogCloser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture &fixture = *new Fixture;
    // Installed after the closer, so that it sees the editor's Show first.
    static const bool installed = (QCoreApplication::instance()->installEventFilter(&fixture.acceptor), true);
    Q_UNUSED(installed)
    input = data;
    inputSize = size;
    SclPanel &panel = fixture.panel;
    panel.openCidFile(fixture.cid.write(data, size));
    if (panel.document()) {
        panel.editLogicalNodeHandler();
        panel.saveKxsHandler();
    }
    panel.clear();
    return 0;
}
