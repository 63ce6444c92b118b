# Writes INPUT as a constant byte array into OUTPUT (the tray picture).
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR count "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "// Generated from icons/tray.png; do not edit.\n#include <cstddef>\n#include <cstdint>\nnamespace qv {\nextern const std::uint8_t TRAY_ICON_PNG[] = {${bytes}};\nextern const std::size_t TRAY_ICON_PNG_SIZE = ${count};\n}  // namespace qv\n")
