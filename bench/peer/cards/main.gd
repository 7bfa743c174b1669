# The Cards scene as the peer draws it: 16 lit cards on a lit, textured floor, 30 blended
# quads (16 shadows, 14 equalizer bars), 12 lyric labels of about 22 characters, one
# directional light and a 2D HUD. Things move every frame as they do in the game. After
# --frames=N frames (with --msaa=0, 2 or 4 samples) it prints "peer frames N" and quits (after writing --shot=FILE.png, if
# given); run.py reads the process's CPU time.
extends Spatial

const LYRICS = [
	"the evening hums its tune", "i count them like friends", "a lantern in the rain",
	"we never had a map", "the river keeps the time", "hold the light a while",
	"every window sings", "the street is made of gold", "follow the slow parade",
	"nobody knows the way", "a song without an end", "we danced until the dawn"]

var frames_wanted = 600
var shot = ""
var frames = 0
var cards = []
var bars = []
var labels = []
var score_label


func _ready():
	for a in OS.get_cmdline_args():
		if a.begins_with("--frames="):
			frames_wanted = int(a.substr(9, a.length() - 9))
		if a.begins_with("--msaa="):
			get_viewport().msaa = {"0": Viewport.MSAA_DISABLED, "2": Viewport.MSAA_2X,
				"4": Viewport.MSAA_4X}[a.substr(7, a.length() - 7)]
		if a.begins_with("--shot="):
			shot = a.substr(7, a.length() - 7)
	var env = Environment.new()
	env.background_mode = Environment.BG_COLOR
	env.background_color = Color(0.1, 0.08, 0.25)
	env.ambient_light_color = Color(0.45, 0.42, 0.6)
	env.ambient_light_energy = 1.0
	var world_env = WorldEnvironment.new()
	world_env.environment = env
	add_child(world_env)

	var camera = Camera.new()
	camera.fov = 60
	camera.translation = Vector3(0, 8, 10.5)
	camera.rotation_degrees = Vector3(-36, 0, 0)
	add_child(camera)
	camera.current = true

	var sun = DirectionalLight.new()
	sun.rotation_degrees = Vector3(-55, 25, 0)
	sun.light_energy = 0.9
	add_child(sun)

	_add_floor()
	_add_cards()
	_add_bars()
	_add_labels()
	_add_hud()


func _add_floor():
	var img = Image.new()
	img.create(64, 64, false, Image.FORMAT_RGB8)
	img.lock()
	for y in range(64):
		for x in range(64):
			var dark = ((x / 8) + (y / 8)) % 2 == 0
			img.set_pixel(x, y, Color(0.2, 0.17, 0.45) if dark else Color(0.25, 0.22, 0.55))
	img.unlock()
	var tex = ImageTexture.new()
	tex.create_from_image(img)
	var mat = SpatialMaterial.new()
	mat.albedo_texture = tex
	mat.uv1_scale = Vector3(8, 8, 1)
	var plane = PlaneMesh.new()
	plane.size = Vector2(40, 40)
	plane.material = mat
	var floor_node = MeshInstance.new()
	floor_node.mesh = plane
	add_child(floor_node)


func _add_cards():
	var mat = SpatialMaterial.new()
	mat.albedo_color = Color(0.24, 0.2, 0.5)
	var cube = CubeMesh.new()
	cube.size = Vector3(1.5, 0.2, 1.5)
	cube.material = mat
	var shadow_mat = SpatialMaterial.new()
	shadow_mat.flags_transparent = true
	shadow_mat.flags_unshaded = true
	shadow_mat.albedo_color = Color(0, 0, 0, 0.45)
	var shadow = QuadMesh.new()
	shadow.size = Vector2(1.7, 1.7)
	shadow.material = shadow_mat
	for i in range(16):
		var card = MeshInstance.new()
		card.mesh = cube
		card.translation = Vector3((i % 4) * 1.8 - 2.7, 0.3, (i / 4) * 1.8 - 2.0)
		add_child(card)
		cards.append(card)
		var s = MeshInstance.new()
		s.mesh = shadow
		s.rotation_degrees = Vector3(-90, 0, 0)
		s.translation = card.translation + Vector3(0.1, -0.28, 0.1)
		add_child(s)


func _add_bars():
	var mat = SpatialMaterial.new()
	mat.flags_transparent = true
	mat.albedo_color = Color(1.0, 0.45, 0.5, 0.85)
	var quad = QuadMesh.new()
	quad.size = Vector2(0.55, 1.0)
	quad.material = mat
	for i in range(14):
		var bar = MeshInstance.new()
		bar.mesh = quad
		bar.translation = Vector3(i * 0.7 - 4.55, 0.5, -5.5)
		add_child(bar)
		bars.append(bar)


func _add_labels():
	# One 2D view holds every lyric line; each label shows its strip of it, blended.
	var view = Viewport.new()
	view.size = Vector2(512, 12 * 32)
	view.transparent_bg = true
	view.usage = Viewport.USAGE_2D
	view.render_target_v_flip = true
	view.render_target_update_mode = Viewport.UPDATE_ONCE
	add_child(view)
	for i in range(12):
		var l = Label.new()
		l.text = LYRICS[i]
		l.rect_position = Vector2(4, i * 32 + 4)
		l.rect_scale = Vector2(2, 2)
		view.add_child(l)
	for i in range(12):
		var s = Sprite3D.new()
		s.texture = view.get_texture()
		s.region_enabled = true
		s.region_rect = Rect2(0, i * 32, 512, 32)
		s.pixel_size = 0.01
		s.transparent = true
		s.translation = Vector3((i % 3) * 2.0 - 2.0, 1.2 + (i / 3) * 0.5, -3.0 + (i % 2))
		add_child(s)
		labels.append(s)


func _add_hud():
	var layer = CanvasLayer.new()
	add_child(layer)
	var title = Label.new()
	title.text = "SCORE"
	title.rect_position = Vector2(36, 36)
	title.rect_scale = Vector2(2, 2)
	layer.add_child(title)
	score_label = Label.new()
	score_label.rect_position = Vector2(36, 64)
	score_label.rect_scale = Vector2(5, 5)
	layer.add_child(score_label)
	var badge = Panel.new()
	var badge_style = StyleBoxFlat.new()
	badge_style.bg_color = Color(0.3, 0.25, 0.6)
	badge_style.set_corner_radius_all(24)
	badge.add_stylebox_override("panel", badge_style)
	badge.rect_position = Vector2(256, 32)
	badge.rect_size = Vector2(162, 48)
	layer.add_child(badge)
	var mode = Label.new()
	mode.text = "NORMAL"
	mode.rect_position = Vector2(290, 44)
	mode.rect_scale = Vector2(2, 2)
	layer.add_child(mode)
	var best = Label.new()
	best.text = "Best 0"
	best.rect_position = Vector2(290, 96)
	best.rect_scale = Vector2(2, 2)
	layer.add_child(best)
	var pause = Panel.new()
	var pause_style = StyleBoxFlat.new()
	pause_style.bg_color = Color(0.33, 0.28, 0.62)
	pause_style.set_corner_radius_all(43)
	pause.add_stylebox_override("panel", pause_style)
	pause.rect_position = Vector2(552, 27)
	pause.rect_size = Vector2(86, 86)
	layer.add_child(pause)
	var meter_back = ColorRect.new()
	meter_back.color = Color(0.16, 0.13, 0.33)
	meter_back.rect_position = Vector2(36, 163)
	meter_back.rect_size = Vector2(602, 26)
	layer.add_child(meter_back)
	var meter = ColorRect.new()
	meter.color = Color(0.17, 0.77, 0.7)
	meter.rect_position = Vector2(40, 167)
	meter.rect_size = Vector2(552, 18)
	layer.add_child(meter)
	var counter = Label.new()
	counter.text = "16 / 16"
	counter.rect_position = Vector2(552, 204)
	counter.rect_scale = Vector2(2, 2)
	layer.add_child(counter)
	var hint = Label.new()
	hint.text = "Tap the capped cards to knock their caps off"
	hint.rect_position = Vector2(66, 1148)
	hint.rect_scale = Vector2(2, 2)
	layer.add_child(hint)


func _process(_delta):
	frames += 1
	var t = frames / 60.0
	for i in range(cards.size()):
		cards[i].translation.y = 0.3 + 0.05 * sin(t * 3.0 + i)
	for i in range(bars.size()):
		var h = 0.4 + 1.2 * abs(sin(t * 2.0 + i * 0.6))
		bars[i].scale = Vector3(1, h, 1)
	for i in range(labels.size()):
		labels[i].translation.x += 0.002 * sin(t + i)
	score_label.text = str(frames / 90)
	if frames >= frames_wanted:
		if shot != "":
			var img = get_viewport().get_texture().get_data()
			img.flip_y()
			img.save_png(shot)
		print("peer frames ", frames)
		get_tree().quit()
