// Glyphs: the sheet gives coverage (luminance sheets in red with alpha 1, colour sheets
// white glyphs in alpha), the vertex colour gives the colour.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    vec4 texel = texture2D(uTex, vTc);
    gl_FragColor = vec4(vColor.rgb, vColor.a * texel.r * texel.a);
}
