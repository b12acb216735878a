#pragma once
// The one guard around every event handler: an error that the handler does
// not catch shows the framework's error box with its message and ends the
// action there; the program goes on.

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>

namespace forms {

// Ends the current action without any message (a handler that has already
// told the user why).
class Abort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operazione interrotta"; }
};

// The message of an error as the error box shows it.
QString errorMessage(const std::exception_ptr& error);

// Runs a handler under the guard; false when it failed. A guard nested in
// another (a handler that calls a guarded handler) lets the error reach the
// outer one, so that the whole action stops.
bool guarded(const std::function<void()>& handler);

// Marks the start of a nested event loop (a modal window): the handlers run
// inside it are outermost again.
class GuardBarrier {
 public:
  GuardBarrier();
  ~GuardBarrier();
  GuardBarrier(const GuardBarrier&) = delete;
  GuardBarrier& operator=(const GuardBarrier&) = delete;

 private:
  int saved_;
};

namespace detail {

// A handler called with the signal's arguments when it takes them, else
// with none.
template <typename Handler, typename... Args>
void callHandler(const Handler& handler, Args&&... args) {
  if constexpr (std::is_invocable_v<const Handler&, Args...>)
    handler(std::forward<Args>(args)...);
  else
    handler();
}

}  // namespace detail

// connect() with the handler under the guard. The handler takes the signal's
// arguments or none: on(btn, &QAbstractButton::clicked, this, [this] { spdSalvaClick(); }).
// The slot accepts only the argument lists the handler can be called with,
// so that the connection, counting the arguments it passes, never asks for
// a call the handler cannot take.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection on(Sender* sender, Signal signal, QObject* context, Handler handler) {
  return QObject::connect(
      sender, signal, context,
      [handler]<typename... Args>(Args&&... args)
        requires(std::is_invocable_v<const Handler&, Args...> || std::is_invocable_v<const Handler&>)
      { guarded([&] { detail::callHandler(handler, std::forward<Args>(args)...); }); });
}

}  // namespace forms
