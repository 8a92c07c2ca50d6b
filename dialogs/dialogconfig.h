#pragma once

#include <QtGlobal>

// Everything the dialogs show that is not part of the program itself: the
// three link addresses, the thesis title and the quotation with its author.
// Change them here and nowhere else.
namespace DialogConfig {

// Music video page behind the settings dialog's tune link.
inline constexpr char tuneAddress[] = "https://example.org/recommended-tune";

// The author's thesis in a university repository.
inline constexpr char thesisAddress[] = "https://example.org/thesis";
inline constexpr char thesisTitle[] = "Light and Motion on Procedural Ocean Surfaces";

// Page of the water shader the rendering is based on.
inline constexpr char shaderAddress[] = "https://example.org/water-shader";

// The quotation is translated in the About dialog's context, quotation
// marks included; the author's name is shown as it stands.
inline constexpr char quotation[] = QT_TRANSLATE_NOOP(
    "QtAbout", "\"The sea keeps no footprints, only the rhythm of those who stood and watched it.\"");
inline constexpr char quotationAuthor[] = "Maren Holt";

} // namespace DialogConfig
