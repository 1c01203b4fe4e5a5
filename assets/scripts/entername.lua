-- Asks for a player's name (starting from gNameDefault); returns it, or nil when cancelled. An empty
-- name or one already in use is not taken.
local function Accept()
  local name = GetLabel("entername_field")
  if name == "" then return end
  if name ~= gNameDefault and IsNameInUse(name) then
    EnableWindow("entername_inuse", true)
    return
  end
  CloseWindow(name)
end

MakeDialog {
  Window { name = "entername", x = 0, y = 0, w = 800, h = 600,
    SmallDialogBackground(),
    BodyText { name = "entername_text", x = 210, y = 206, w = 380, flags = kCentred, size = 22,
               label = "chooseplayer_entername" },
    Bitmap { name = "entername_background", x = 240, y = 240, image = "ui/textfield_focus.png", alpha = true },
    TextEdit { name = "entername_field", x = 254, y = 246, w = 292, h = 30, length = kNameLength,
               font = { kBodyFace, 22, kCocoa }, label = "#" },
    Text { name = "entername_inuse", x = 210, y = 286, w = 380, h = 24, flags = kCentred,
           font = { kBodyFace, 17, Color(215, 38, 61) }, label = "chooseplayer_nameinuse" },
    CaptionedButton { name = "entername_ok", size = "small", x = 220, y = 318, label = "app_ok", default = true,
                      command = Accept },
    CaptionedButton { name = "entername_cancel", size = "small", x = 420, y = 318, label = "app_cancel",
                      command = function() CloseWindow() end },
  },
}
EnableWindow("entername_inuse", false)
-- A name longer than the field takes (read back from a file) starts as its first characters.
SetLabel("entername_field", (FirstCharacters(gNameDefault or "", kNameLength)))
SetFocus("entername_field")
