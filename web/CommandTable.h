#pragma once
// The page handlers reachable by command address: name (case ignored) to a
// typed handler. Parameter kinds come from the handler's own signature (int,
// bool, double, std::string), so no handler unpacks its arguments by hand.

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "web/CommandAddress.h"

namespace kelvo {

// Argument conversions of the command grammar, usable on their own.
// Decimal integer; anything unparsable or out of range reads as 0.
int CommandArgToInt(std::string_view text);
// "True"/"False" in any case, or a number (0 is false); anything else throws
// std::invalid_argument, which fails the dispatch.
bool CommandArgToBool(std::string_view text);
// Decimal with "." whatever the locale; unparsable throws std::invalid_argument.
double CommandArgToDouble(std::string_view text);

namespace command_detail {

template <class T>
T Convert(const std::string& text) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<V, bool>) {
    return CommandArgToBool(text);
  } else if constexpr (std::is_same_v<V, int>) {
    return CommandArgToInt(text);
  } else if constexpr (std::is_same_v<V, double>) {
    return CommandArgToDouble(text);
  } else {
    static_assert(!sizeof(V), "page handler parameters are int, bool, double or std::string");
  }
}

template <class... P>
struct Params {
  static constexpr size_t count = sizeof...(P);
  template <class F>
  static void Call(F& fn, const std::vector<std::string>& args) {
    CallWith(fn, args, std::index_sequence_for<P...>{});
  }
  template <class F, size_t... I>
  static void CallWith(F& fn, const std::vector<std::string>& args, std::index_sequence<I...>) {
    // Converted into a tuple first: braced initialisation fixes left-to-right order.
    std::tuple<std::remove_cvref_t<P>...> values{Convert<P>(args[I])...};
    std::apply(fn, std::move(values));
  }
};

template <class F>
struct Signature : Signature<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... P>
struct Signature<R (*)(P...)> : Params<P...> {};
template <class R, class... P>
struct Signature<R(P...)> : Params<P...> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...)> : Params<P...> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const> : Params<P...> {};

}  // namespace command_detail

class CommandTable {
 public:
  // Throws std::logic_error when the name (case ignored) is taken already.
  template <class F>
  void Register(const std::string& name, F fn) {
    using Sig = command_detail::Signature<F>;
    Add(name, Sig::count, [fn = std::move(fn)](const std::vector<std::string>& args) mutable {
      Sig::Call(fn, args);
    });
  }

  template <class C, class R, class... P>
  void Register(const std::string& name, C* object, R (C::*method)(P...)) {
    Register(name, [object, method](P... args) { (object->*method)(std::forward<P>(args)...); });
  }
  template <class C, class R, class... P>
  void Register(const std::string& name, const C* object, R (C::*method)(P...) const) {
    Register(name, [object, method](P... args) { (object->*method)(std::forward<P>(args)...); });
  }

  // Runs the handler; on failure logs "Method not found: " + name,
  // "Parameter count mismatch." or the handler's exception message and
  // returns false. No exception leaves this function.
  bool Dispatch(const CommandCall& call) const;

  bool Contains(std::string_view name) const;
  // Parameter count of a registered handler, -1 when there is none.
  int ParamCount(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    size_t paramCount;
    std::function<void(const std::vector<std::string>&)> invoke;
  };
  void Add(const std::string& name, size_t paramCount,
           std::function<void(const std::vector<std::string>&)> invoke);
  const Entry* Find(std::string_view name) const;

  std::map<std::string, Entry> entries_;  // by lower-cased name
};

}  // namespace kelvo
