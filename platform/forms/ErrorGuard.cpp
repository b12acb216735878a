/*
 * Turns an uncaught error of an event handler into one message, shown by the outermost guarded
 * call, which it knows by a shared depth of 0 that GuardBarrier restarts for a nested event loop.
 */
#include "platform/forms/ErrorGuard.h"

#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

#include <new>

namespace forms {

namespace {
int depth = 0;
}

QString errorMessage(const std::exception_ptr& error) {
  // bad_alloc derives from std::exception, so its catch has to stay ahead of that one.
  try {
    std::rethrow_exception(error);
  } catch (const archive::ArchiveError& e) {
    return e.message();
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Memoria insufficiente: l'operazione è stata interrotta.");
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Errore imprevisto");
  }
}

bool guarded(const std::function<void()>& handler) {
  if (depth > 0) {
    // Inside another guarded handler: the outer guard reports and stops.
    ++depth;
    try {
      handler();
    } catch (...) {
      --depth;
      throw;
    }
    --depth;
    return true;
  }
  ++depth;
  std::exception_ptr failure;
  try {
    handler();
  } catch (const Abort&) {
    depth = 0;
    return false;
  } catch (...) {
    failure = std::current_exception();
  }
  // Back to 0 before the message shows, so that handlers run while it is open are outermost too.
  depth = 0;
  if (failure) {
    showFrameworkError(errorMessage(failure));
    return false;
  }
  return true;
}

GuardBarrier::GuardBarrier() : saved_(depth) { depth = 0; }
GuardBarrier::~GuardBarrier() { depth = saved_; }

}  // namespace forms
