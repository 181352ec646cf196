/*
 * Builds the editor's tool bar and labels its actions. create() adds the actions without text and
 * ends with retranslate(), so the first labelling and a later change of language run through the
 * same code. create() has to run before retranslate() or connectTo(), since both use the action
 * pointers it sets.
 */
#include "view/editortoolbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

namespace GC_NAMESPACE {

void EditorToolBar::create()
{
    bar = new QToolBar;
    // The order of these calls is the order on the bar. The bar is the parent of the actions it
    // makes, so they are deleted with it.
    saveAction = bar->addAction(QString());
    reloadAction = bar->addAction(QString());
    clearAction = bar->addAction(QString());
    exportAction = bar->addAction(QString());
    exportPdfAction = bar->addAction(QString());
    loadAction = bar->addAction(QString());
    exportScriptAction = bar->addAction(QString());
    retranslate();
}

void EditorToolBar::retranslate()
{
    // The lookup happens here at run time; QT_TRANSLATE_NOOP only marks the literals for
    // extraction. Both must name the same context, or the source text is shown.
    const auto set = [](QAction *action, const char *text, const char *tip) {
        action->setText(QCoreApplication::translate("LogicView41x", text));
        action->setToolTip(QCoreApplication::translate("LogicView41x", tip));
    };
    set(saveAction, QT_TRANSLATE_NOOP("LogicView41x", "Save"), QT_TRANSLATE_NOOP("LogicView41x", "Save logic to kxs"));
    set(reloadAction, QT_TRANSLATE_NOOP("LogicView41x", "Reload"),
        QT_TRANSLATE_NOOP("LogicView41x", "Reload logic from kxs"));
    set(clearAction, QT_TRANSLATE_NOOP("LogicView41x", "Clear"), QT_TRANSLATE_NOOP("LogicView41x", "Clear logic"));
    set(exportAction, QT_TRANSLATE_NOOP("LogicView41x", "Export"),
        QT_TRANSLATE_NOOP("LogicView41x", "Save logic to a file"));
    set(exportPdfAction, QT_TRANSLATE_NOOP("LogicView41x", "Export PDF"),
        QT_TRANSLATE_NOOP("LogicView41x", "Save current view to PDF"));
    set(loadAction, QT_TRANSLATE_NOOP("LogicView41x", "Load"),
        QT_TRANSLATE_NOOP("LogicView41x", "Load logic from a file"));
    set(exportScriptAction, QT_TRANSLATE_NOOP("LogicView41x", "Export Script"),
        QT_TRANSLATE_NOOP("LogicView41x", "Export logic script"));
}

} // namespace GC_NAMESPACE
