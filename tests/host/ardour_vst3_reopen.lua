-- A session saved over a preset and reopened in Ardour 7, headless (ardour7-lua, JACK on the dummy
-- backend, started by ardour_vst3_reopen.sh). Two runs of this script, each a process of its own:
--   ardour7-lua ardour_vst3_reopen.lua save  <folder> <name>
--       a new session with Kalvex (VST3) on a bus, the factory preset "Varnel Brass" loaded,
--       VCF1 Cutoff set to 0.30 and Keyboard Voices to Poly 4, saved and closed;
--   ardour7-lua ardour_vst3_reopen.lua check <folder> <name>
--       the session reopened; prints "reopened <cutoff> <voices>" as the host sees them, saves the
--       session again and prints "resaved <cutoff> <voices>".
-- Prints "FAILED ..." and exits with an error on anything unexpected.
local phase, folder, name = arg[1], arg[2], arg[3]

local function fail(text)
	print("FAILED " .. text)
	os.exit(1)
end

-- Long enough for the engine to run many cycles: values set from here reach the plug-in, and its
-- answers reach the host, in process cycles.
local function let_run()
	for _ = 1, 10 do
		ARDOUR.LuaAPI.usleep(100000)
	end
end

local function parameter(plugin, label)
	for i = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_input(i) then
			local _, d = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
			if d[2].label == label then
				return i
			end
		end
	end
	fail("no parameter " .. label)
end

local function kalvex_of(route)
	local proc = route:nth_plugin(0)
	if proc:isnil() then
		fail("no plug-in on " .. route:name())
	end
	return proc, proc:to_insert():plugin(0)
end

-- The framework's VST3 parameters are normalised for the host too: Keyboard Voices' five choices
-- lie at 0, 0.25, 0.5, 0.75 and 1.
local voice_names = { [0] = "Duo", [1] = "Mono", [2] = "Poly4", [3] = "Poly6", [4] = "Poly8" }

local function values(proc, plugin)
	local cutoff = ARDOUR.LuaAPI.get_processor_param(proc, parameter(plugin, "VCF1 Cutoff"), true)
	local voices = ARDOUR.LuaAPI.get_processor_param(proc, parameter(plugin, "Keyboard Voices"), true)
	return string.format("%.2f %s", cutoff, voice_names[math.floor(voices * 4 + 0.5)] or tostring(voices))
end

AudioEngine:set_backend("JACK", "", "")

if phase == "save" then
	local session = create_session(folder, name, 48000)
	if session == nil then
		fail("no session")
	end
	local routes = Session:new_audio_route(2, 2, nil, 1, "Synth", ARDOUR.PresentationInfo.Flag.AudioBus, -1)
	local route = routes:front()
	local proc = ARDOUR.LuaAPI.new_plugin(Session, "Kalvex", ARDOUR.PluginType.VST3, "")
	if proc:isnil() then
		fail("Kalvex (VST3) not found")
	end
	route:add_processor_by_index(proc, 0, nil, true)
	local plugin = proc:to_insert():plugin(0)
	let_run()

	local preset = plugin:preset_by_label("Varnel Brass")
	if preset == nil or not preset.valid then
		fail("no preset Varnel Brass")
	end
	plugin:load_preset(preset)
	let_run()
	print("preset " .. values(proc, plugin))

	ARDOUR.LuaAPI.set_processor_param(proc, parameter(plugin, "VCF1 Cutoff"), 0.30)
	ARDOUR.LuaAPI.set_processor_param(proc, parameter(plugin, "Keyboard Voices"), 0.5) -- "Poly 4"
	let_run()
	print("changed " .. values(proc, plugin))
	Session:save_state("", false, false, false, false, false)
	close_session()
elseif phase == "check" then
	local session = load_session(folder, name)
	if session == nil then
		fail("cannot reopen")
	end
	let_run()
	local route = Session:route_by_name("Synth")
	if route:isnil() then
		fail("no route Synth")
	end
	local proc, plugin = kalvex_of(route)
	print("reopened " .. values(proc, plugin))
	Session:save_state("", false, false, false, false, false)
	let_run()
	print("resaved " .. values(proc, plugin))
	close_session()
else
	fail("phase is save or check")
end
