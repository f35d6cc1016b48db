<!-- kq-expect: total=13 code=10 blank=1 comment=2 -->
<%@ Language="VBScript" %>
<html>
<% ' server-side note
   Dim n : n = 3 %>
<p>Count: <%= n %></p>
<script>
  /* client */
  var t = '<%';
</script>

<style>td { padding: 2px; }</style>
</html>
