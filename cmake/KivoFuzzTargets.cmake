# The fuzz targets (fuzz/Fuzz<Source>.cpp) by the name their seed corpus
# (fuzz/corpus/<name>) and test carry.
set(KIVO_FUZZ_TARGETS
  settings icalendar reader_frames weather forecast air_quality locations instance_message http_body
  clipboard_history mpris_metadata wallpaper_library svg_still svg_player stocks_answers sports_answers)
set(KIVO_FUZZ_TARGET_settings Settings)
set(KIVO_FUZZ_TARGET_icalendar ICalendar)
set(KIVO_FUZZ_TARGET_reader_frames ReaderFrames)
set(KIVO_FUZZ_TARGET_weather Weather)
set(KIVO_FUZZ_TARGET_forecast Forecast)
set(KIVO_FUZZ_TARGET_air_quality AirQuality)
set(KIVO_FUZZ_TARGET_locations Locations)
set(KIVO_FUZZ_TARGET_instance_message InstanceMessage)
set(KIVO_FUZZ_TARGET_http_body HttpBody)
set(KIVO_FUZZ_TARGET_clipboard_history ClipboardHistory)
set(KIVO_FUZZ_TARGET_mpris_metadata MprisMetadata)
set(KIVO_FUZZ_TARGET_wallpaper_library WallpaperLibrary)
set(KIVO_FUZZ_TARGET_svg_still SvgStill)
set(KIVO_FUZZ_TARGET_svg_player SvgPlayer)
set(KIVO_FUZZ_TARGET_stocks_answers StocksAnswers)
set(KIVO_FUZZ_TARGET_sports_answers SportsAnswers)
