// The package's editors are found by their interface among a window's descendants, whatever library
// declares them, in the order of the object tree; objects that are no editor are passed over.

#include "packageeditor.h"

#include <QtTest>

namespace {

class FakeEditor : public QObject, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    FakeEditor(const QString &name, QObject *parent)
        : QObject(parent)
        , m_name(name)
    {
        setObjectName(name);
    }

    bool hasUnsavedPackageWork() const override { return unsaved; }
    QString packageEditorName() const override { return m_name; }
    bool takeInPackageWork() override
    {
        unsaved = false;
        return true;
    }
    void markPackageWorkSaved() override
    {
        unsaved = false;
        ++marked;
    }

    bool unsaved = false;
    int marked = 0;

private:
    QString m_name;
};

// An editor that keeps the defaults of the interface.
class PlainEditor : public QObject, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    using QObject::QObject;
    bool hasUnsavedPackageWork() const override { return false; }
    QString packageEditorName() const override { return QStringLiteral("Plain"); }
    bool takeInPackageWork() override { return true; }
};

QStringList names(const QList<PackageEditor *> &editors)
{
    QStringList result;
    for (const PackageEditor *editor : editors)
        result << editor->packageEditorName();
    return result;
}

} // namespace

class tst_PackageEditor : public QObject
{
    Q_OBJECT

private slots:
    void foundInTreeOrder()
    {
        QObject root;
        auto *first = new FakeEditor("First", &root);
        auto *other = new QObject(&root);
        auto *nested = new FakeEditor("Nested", other);
        new QObject(nested);
        auto *last = new FakeEditor("Last", &root);
        QCOMPARE(names(PackageEditor::editorsOf(&root)), (QStringList {"First", "Nested", "Last"}));
        QCOMPARE(PackageEditor::editorObjectsOf(&root), (QList<QObject *> {first, nested, last}));
        // Only descendants: the root itself is not asked.
        QCOMPARE(names(PackageEditor::editorsOf(first)), QStringList());
        QVERIFY(PackageEditor::editorsOf(nullptr).isEmpty());
        QVERIFY(!PackageEditor::anyUnsaved(nullptr));
    }

    void unsavedAndMarked()
    {
        QObject root;
        auto *a = new FakeEditor("A", &root);
        auto *b = new FakeEditor("B", new QObject(&root));
        QVERIFY(!PackageEditor::anyUnsaved(&root));
        b->unsaved = true;
        QVERIFY(PackageEditor::anyUnsaved(&root));
        PackageEditor::markAllSaved(&root);
        QVERIFY(!PackageEditor::anyUnsaved(&root));
        QCOMPARE(a->marked, 1);
        QCOMPARE(b->marked, 1);
        // Gone, an editor is no longer asked.
        a->unsaved = true;
        delete a;
        QVERIFY(!PackageEditor::anyUnsaved(&root));
        QCOMPARE(names(PackageEditor::editorsOf(&root)), QStringList {"B"});
    }

    void defaults()
    {
        QObject root;
        auto *plain = new PlainEditor(&root);
        PackageEditor *editor = qobject_cast<PackageEditor *>(plain);
        QVERIFY(editor);
        QVERIFY(editor->unsavedPackagePart().isEmpty());
        // Marking an editor that does not keep a mark changes nothing.
        PackageEditor::markAllSaved(&root);
        QVERIFY(!editor->hasUnsavedPackageWork());
    }
};

QTEST_MAIN(tst_PackageEditor)
#include "tst_packageeditor.moc"
