/*
 * Stores a fault in the shared state and keeps a diagnostic with its catalogue text and place.
 */
#include "compiler/scenario_state.h"

#include "compiler/fault_catalogue.h"

void recordFault(ScenarioState& state, int32_t code, bool hasPosition, int32_t position, const std::string& file,
                 FieldMark mark, const std::string& lineText, const std::string& detail) {
  state.faultCode = code;
  // Without a position the earlier faultPosition stays, while faultCode always takes the newest
  // code.
  if (hasPosition) state.faultPosition = position;
  Diagnostic d;
  d.code = code;
  d.hasPosition = hasPosition;
  d.position = position;
  d.file = file;
  d.line = mark.line;
  d.column = mark.column;
  d.lineText = lineText;
  d.message = faultDescription(code);
  // The detail is added in parentheses after the catalogue text.
  if (!detail.empty()) d.message += " (" + detail + ")";
  state.diagnostics.push_back(std::move(d));
}
