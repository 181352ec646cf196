// The logic editor's sources build two libraries: the one-page editor (gatecanvas41x) and, with
// GATECANVAS_TABBED defined, the tabbed editor (gatecanvas). Each keeps its classes in its own
// namespace so that a program linking both holds two independent sets.
//
// This header has no include guard on purpose: a program that includes headers of both libraries
// into one file switches GATECANVAS_TABBED between them, and every public header re-reads this one
// to pick the namespace and export macro of the library it belongs to.

#include <QtGlobal>

#undef GC_NAMESPACE
#undef GATECANVAS_EXPORT

#if defined(GATECANVAS_TABBED)
#define GC_NAMESPACE gatecanvas
#if defined(GATECANVAS_LIBRARY)
#define GATECANVAS_EXPORT Q_DECL_EXPORT
#else
#define GATECANVAS_EXPORT Q_DECL_IMPORT
#endif
#else
#define GC_NAMESPACE gatecanvas41x
#if defined(GATECANVAS41X_LIBRARY)
#define GATECANVAS_EXPORT Q_DECL_EXPORT
#else
#define GATECANVAS_EXPORT Q_DECL_IMPORT
#endif
#endif
