# Generated alert sounds (kelvor_datagen sounds): <file> <resource name>.
list(APPEND KELVOR_DATA_FILES
  sounds/EEWNew.wav EEWNew
  sounds/EEWOverInt.wav EEWOverInt
  sounds/EEWArrival.wav EEWArrival
)
