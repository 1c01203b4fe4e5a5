-- The language screen: the five languages, each named in its own words. OK applies the choice.
local content = { name = "language", x = 0, y = 0, w = 800, h = 600,
  DialogBackground("dialog_language", 400, 440, "language_title"),
  BeginGroup(),
}
local languages = {
  { "en", "language_name_en" }, { "fr", "language_name_fr" }, { "it", "language_name_it" },
  { "de", "language_name_de" }, { "es", "language_name_es" },
}
for i, language in ipairs(languages) do
  table.insert(content, Button { name = "language_" .. language[1], x = 240, y = 70 + 54 * i, type = kRadio,
                                 graphics = kToggleLooks.listrow, sound = kClickSound,
                                 rolloversound = kHoverSound,
    Text { name = "label", x = 0, y = 0, w = 320, h = 42, flags = kCentred, font = { kBodyFace, 22, kCocoa },
           label = language[2] } })
end
table.insert(content, CaptionedButton { name = "language_ok", size = "small", x = 320, y = 420, label = "app_ok",
                                        close = true, default = true, command = function() ApplyLanguage() end })
MakeDialog { RLanguage(content) }
