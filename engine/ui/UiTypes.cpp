// Registers the UI components and their designer fields with the type registry.
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventList.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace Vorland::Engine {

// Ties each component's type name to its C++ class and each field name to a member pointer, with a
// range on the numeric fields. The strings are separate from the C++ names, so renaming a member
// leaves its field name as it was. The chains do not depend on one another, so a new component
// needs just its own block.
VORLAND_REGISTER_TYPE(RegisterType<RectTransform>("Vorland.Engine.RectTransform")
                          .Field("anchorMin", &RectTransform::anchorMin, Between(0, 1))
                          .Field("anchorMax", &RectTransform::anchorMax, Between(0, 1))
                          .Field("pivot", &RectTransform::pivot, Between(-1e4, 1e4))
                          .Field("anchoredPosition", &RectTransform::anchoredPosition, Between(-1e6, 1e6))
                          .Field("sizeDelta", &RectTransform::sizeDelta, Between(-1e6, 1e6))
                          .Field("fitSafeArea", &RectTransform::fitSafeArea));

// The sizes use Above with a lower bound of 0 and the other numbers use Between, so keep that
// difference when changing a limit. sortingOrder is given the signed 16-bit range.
VORLAND_REGISTER_TYPE(RegisterType<Canvas>("Vorland.Engine.Canvas")
                          .Field("renderMode", &Canvas::renderMode)
                          .Field("referenceResolution", &Canvas::referenceResolution, Above(0, 16384))
                          .Field("screenMatchMode", &Canvas::screenMatchMode)
                          .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, Between(0, 1))
                          .Field("sortingOrder", &Canvas::sortingOrder, Between(-32768, 32767))
                          .Field("pixelsPerUnit", &Canvas::pixelsPerUnit, Above(0, 1e5)));

// UiDrawItem::color multiplies by the groups' alpha, so a limit of 1 keeps a group from making a
// graphic more opaque than its own colour.
VORLAND_REGISTER_TYPE(RegisterType<CanvasGroup>("Vorland.Engine.CanvasGroup")
                          .Field("alpha", &CanvasGroup::alpha, Between(0, 1))
                          .Field("interactable", &CanvasGroup::interactable)
                          .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                          .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));

// color and raycastTarget are listed again for Text, since each chain names its own full set of
// fields.
VORLAND_REGISTER_TYPE(RegisterType<Image>("Vorland.Engine.Image")
                          .Field("color", &Image::color)
                          .Field("raycastTarget", &Image::raycastTarget)
                          .Field("shape", &Image::shape)
                          .Field("cornerRadius", &Image::cornerRadius, Between(0, 1e4))
                          .Field("sprite", &Image::sprite));

// A Text starts black, 48 units high and with raycastTarget off, so a label that leaves these
// fields unset lets clicks through to its button.
VORLAND_REGISTER_TYPE(RegisterType<Text>("Vorland.Engine.Text")
                          .Field("text", &Text::text)
                          .Field("fontSize", &Text::fontSize, Above(0, 1000))
                          .Field("outline", &Text::outline)
                          .Field("color", &Text::color)
                          .Field("alignment", &Text::alignment)
                          .Field("raycastTarget", &Text::raycastTarget));

// interactable here is the button's own switch, separate from the CanvasGroup field of the same
// name.
VORLAND_REGISTER_TYPE(RegisterType<Button>("Vorland.Engine.Button")
                          .Field("onClick", &Button::onClick)
                          .Field("interactable", &Button::interactable)
                          .Field("targetGraphic", &Button::targetGraphic)
                          .Field("normalColor", &Button::normalColor)
                          .Field("pressedColor", &Button::pressedColor)
                          .Field("disabledColor", &Button::disabledColor));

// deadZone ends at 1 while handleRange runs to 10000, so 50 fits handleRange but lies outside
// deadZone's range.
VORLAND_REGISTER_TYPE(RegisterType<Joystick>("Vorland.Engine.Joystick")
                          .Field("handleRange", &Joystick::handleRange, Above(0, 1e4))
                          .Field("deadZone", &Joystick::deadZone, Between(0, 1))
                          .Field("background", &Joystick::background)
                          .Field("handle", &Joystick::handle));

}  // namespace Vorland::Engine
