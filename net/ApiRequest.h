#pragma once
// A server request as data: procedure, ordered parameters, kind. Handlers build
// this typed form, so a free-text value holding "," or ";" travels intact; the
// request-string text (what stored requests keep) parses into it with every
// quirk of the original splitting rules.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

// The two request kinds, as every request is built with them. The text form
// also allows "op" and "OP", which the server takes as Op.
inline const std::string kKindOp = "Op";
inline const std::string kKindEx = "Ex";
// The same kind as some procedures are written with; the server takes each as
// it is written, so they are sent that way.
inline const std::string kKindOpLower = "op";
inline const std::string kKindOpUpper = "OP";

struct ApiParam {
  std::string name;
  std::string value;
  bool operator==(const ApiParam&) const = default;
};

struct ApiRequest {
  std::string procedure;
  std::vector<ApiParam> params;
  // Posted as written: the text form also allows "op" and "OP".
  std::string kind;
  // A parameter block of exactly one element is posted as that element with the
  // value " ", unencrypted. Only the text form produces it.
  std::optional<std::string> loneField = std::nullopt;

  bool operator==(const ApiRequest&) const = default;

  // Op in any letter case; everything else is judged as Ex.
  bool IsOp() const;
  // The request-string text: "Proc;Name,Value,...,;Kind;". Values holding ","
  // or ";" do not survive this form; keep such requests typed.
  std::string ToText() const;
  // True when ToText() parses back to this request.
  bool HasExactText() const;
  // The form for requests kept on disk to be sent later: the request-string
  // text when it says exactly this request, otherwise a JSON object, which no
  // request-string text can be mistaken for (a procedure never starts "{").
  std::string ToStoredText() const;
};

// Splits a request-string text the way the server has always received it: not
// three items -> all empty; one element -> lone field; an odd last element is
// dropped; one trailing separator never makes an extra empty item.
ApiRequest ParseRequestText(std::string_view text);

// Reads either form that ToStoredText writes; a broken JSON form reads as the
// empty request (no procedure), which the server refuses.
ApiRequest ParseStoredText(std::string_view text);

}  // namespace kelvo
